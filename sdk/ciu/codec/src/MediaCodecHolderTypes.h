#pragma once

// The factory's constructors and destructors of codec types 2, 4 and 8: each constructor fills
// the holder's words that its type uses beside the instance and returns the instance (null: the
// holder is left empty); each destructor releases what the holder holds and zeroes it.

#include <cstddef>

#include "MediaCodec.h"

void* CreateMpeg4AltHolder(MediaCodecHolder* pHolder);
int DestroyMpeg4AltHolder(MediaCodecHolder* pHolder);
void* CreateG726Holder(MediaCodecHolder* pHolder);
int DestroyG726Holder(MediaCodecHolder* pHolder);
void* CreateG729Holder(MediaCodecHolder* pHolder);
int DestroyG729Holder(MediaCodecHolder* pHolder);

// The type-2 work buffer beside the instance, which no decoder uses.
inline constexpr std::size_t kMpeg4AltWorkBytes = 1216528;
