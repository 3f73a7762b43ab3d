#pragma once

// The media source of the virtual device: live frames per channel and stream kind, recordings and
// history-stream reading, pacing. See each header for its part.

#include "CEncodedLoop.h"
#include "CFileRecordSegment.h"
#include "CFramePacer.h"
#include "CGeneratedRecordSegment.h"
#include "CLiveMediaSource.h"
#include "CLoopCache.h"
#include "CRecordedStreamReader.h"
#include "CRecordingCatalog.h"
#include "CRecordingGenerator.h"
#include "IRecordSegment.h"
#include "MediaCodecValues.h"
#include "MediaFrame.h"
#include "MediaSourceSettings.h"
#include "RecordFileWriter.h"
#include "RecordSegmentInfo.h"
#include "VideoLoopKey.h"
