#ifndef KESTO_CLIENT_CONFIG_TYPES_H
#define KESTO_CLIENT_CONFIG_TYPES_H

/*
 * The configuration records of the private-protocol devices: the bytes a caller of the
 * configuration functions puts behind a CfgInfoBuffer (or a CfgInfoBufferV2 head) for one block or
 * one part of a block, chosen by the main command id and the assist bits.
 *
 * Every record is named after the block's XML element with "Struct" appended. Every element's
 * sub-record begins with its 32-bit valid flag: after a get, 1 means the device sent the element
 * completely; on a set, only elements whose flag is 1 carry values, so a caller puts 1 into the
 * flag of every element and sub-element it wants sent, the block's own flag included. Texts are
 * zero-terminated UTF-8 in fixed fields; padding fields are sent as zero and read as zero.
 *
 * One header per block under config/, included here in main id order.
 */

#include "ClientApiTypes.h"

/* The assist bits that select a whole block. */
#define KESTO_CFG_WHOLE_BLOCK 0xFFFFFFFFu

#include "config/CfgAlarm.h"
#include "config/CfgAlarmServer.h"
#include "config/CfgAppFeature.h"
#include "config/CfgCompress.h"
#include "config/CfgDecoder.h"
#include "config/CfgDeviceCustom.h"
#include "config/CfgDeviceInfo.h"
#include "config/CfgDeviceSettings.h"
#include "config/CfgDeviceState.h"
#include "config/CfgDisplayDevices.h"
#include "config/CfgGB28181DVR.h"
#include "config/CfgGB28181Info.h"
#include "config/CfgImageMode.h"
#include "config/CfgImageSignal.h"
#include "config/CfgMaintenance.h"
#include "config/CfgNetServices.h"
#include "config/CfgNetwork.h"
#include "config/CfgPTZCoordinate.h"
#include "config/CfgPicture.h"
#include "config/CfgProtocol.h"
#include "config/CfgPtzProtocol.h"
#include "config/CfgQuorra.h"
#include "config/CfgRecordSchedule.h"
#include "config/CfgShared.h"
#include "config/CfgSourceDevices.h"
#include "config/CfgStorage.h"
#include "config/CfgStorageEX.h"
#include "config/CfgStorageShared.h"
#include "config/CfgTime.h"
#include "config/CfgUser.h"
#include "config/CfgVedo.h"
#include "config/CfgVideoDisplay.h"

#endif /* KESTO_CLIENT_CONFIG_TYPES_H */
