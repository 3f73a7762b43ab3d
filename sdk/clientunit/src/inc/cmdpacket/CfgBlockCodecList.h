// The configuration blocks the translation carries, one line each, in main id order (no include
// guard: CCfgBlockCodecs includes it once per use of the line). KESTO_CFG_BLOCK_CODEC(Name) names
// the codec table kCfgCodec<Name> that the block's own source file src/cmdpacket/CfgCodec<Name>.cpp
// defines.
//
// A block comes with: its records in common/include/config/Cfg<Block>.h (included by
// ClientConfigTypes.h), one header per element class here (TCfgElement), the codec file (listed in
// KestoClientCore's sources) and this line. What it may be asked for is already in CCfgIdTable.

KESTO_CFG_BLOCK_CODEC(NetCfg)
KESTO_CFG_BLOCK_CODEC(NetManager)
KESTO_CFG_BLOCK_CODEC(PicCfg)
KESTO_CFG_BLOCK_CODEC(CompressCfg)
KESTO_CFG_BLOCK_CODEC(RecordSchedule)
KESTO_CFG_BLOCK_CODEC(SySTime)
KESTO_CFG_BLOCK_CODEC(PTZProCfg)
KESTO_CFG_BLOCK_CODEC(DecoderCfg)
KESTO_CFG_BLOCK_CODEC(AlarmCfg)
KESTO_CFG_BLOCK_CODEC(VedioCfg)
KESTO_CFG_BLOCK_CODEC(UserCfg)
KESTO_CFG_BLOCK_CODEC(DeviceInfo)
KESTO_CFG_BLOCK_CODEC(DeviceCfg)
KESTO_CFG_BLOCK_CODEC(StorageCfg)
KESTO_CFG_BLOCK_CODEC(DeviceState)
KESTO_CFG_BLOCK_CODEC(Maintenance)
KESTO_CFG_BLOCK_CODEC(DeviceCustom)
KESTO_CFG_BLOCK_CODEC(Vedo)
KESTO_CFG_BLOCK_CODEC(Protocol)
KESTO_CFG_BLOCK_CODEC(SourceDevInfoCfg)
KESTO_CFG_BLOCK_CODEC(DispDevCfg)
KESTO_CFG_BLOCK_CODEC(NXP8850ISPCfg)
KESTO_CFG_BLOCK_CODEC(AppFeatureConfig)
KESTO_CFG_BLOCK_CODEC(GB28181InfoCfg)
KESTO_CFG_BLOCK_CODEC(ImageMode)
KESTO_CFG_BLOCK_CODEC(StorageCfgEX)
KESTO_CFG_BLOCK_CODEC(AlarmServerCfg)
KESTO_CFG_BLOCK_CODEC(GB28181DVR)
KESTO_CFG_BLOCK_CODEC(QuorraGuard)
KESTO_CFG_BLOCK_CODEC(QuorraFTP)
KESTO_CFG_BLOCK_CODEC(QuorraTime)
