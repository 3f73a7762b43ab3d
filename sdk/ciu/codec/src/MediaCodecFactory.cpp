#include "MediaCodec.h"

#include <cstddef>

#include "AlignedAlloc.h"
#include "Mpeg4Alt.h"
#include "Mpeg4Decoder.h"

// The front: each codec type has one constructor and one destructor in the table below. A type
// whose constructor is not part of this library yet answers as a constructor that yields no
// instance does.

namespace {

constexpr int kCreationWidth = 704;
constexpr int kCreationHeight = 576;

struct tagCodecConstructor {
  int32_t type;
  void* (*pfnCreate)(MediaCodecHolder* pHolder);  // null: no constructor in this library
  int (*pfnDestroy)(MediaCodecHolder* pHolder);   // frees the instance and zeroes the holder
};

void* CreateMpeg4Decoder(MediaCodecHolder*) {
  return Mpeg4DecoderCreate(kCreationWidth, kCreationHeight);
}

// Type 2 is set up for planar I420 output at a pitch of 704 (one byte per luma sample) as soon as
// it exists, and the holder keeps a further aligned block beside it that no decoder uses.
constexpr int32_t kMpeg4AltOutputPitch = 704;
constexpr uint32_t kMpeg4AltOutputFormat = 0x0601;
constexpr std::size_t kMpeg4AltExtraBlockBytes = 1216528;

void* CreateMpeg4Alt(MediaCodecHolder* pHolder) {
  void* pInstance = Mpeg4AltCreate(kCreationWidth, kCreationHeight, nullptr);
  if (pInstance == nullptr) {
    // Nothing is called through an instance that was not made.
    return nullptr;
  }
  Mpeg4AltConfigure(pInstance, kMpeg4AltOutputPitch, kMpeg4AltOutputFormat);
  pHolder->m_nWidth = kCreationWidth;
  pHolder->m_nHeight = kCreationHeight;
  // Without the extra block the instance is still kept; the word stays null.
  pHolder->m_pExtraBlock = AlignedAlloc(kMpeg4AltExtraBlockBytes, 16);
  return pInstance;
}

int DestroyMpeg4Alt(MediaCodecHolder* pHolder) {
  Mpeg4AltRelease(pHolder->m_pInstance);
  AlignedFree(pHolder->m_pExtraBlock);
  *pHolder = MediaCodecHolder{};
  return 1;
}

const tagCodecConstructor kConstructors[] = {
    {MEDIA_CODEC_MPEG4, CreateMpeg4Decoder, Mpeg4DecoderDestroy},
    {MEDIA_CODEC_H264, nullptr, nullptr},
    {MEDIA_CODEC_MPEG4_ALT, CreateMpeg4Alt, DestroyMpeg4Alt},
    {MEDIA_CODEC_G726, nullptr, nullptr},
    {MEDIA_CODEC_G729, nullptr, nullptr},
};

const tagCodecConstructor* FindConstructor(int32_t type) {
  for (const tagCodecConstructor& constructor : kConstructors) {
    if (constructor.type == type) {
      return &constructor;
    }
  }
  return nullptr;
}

}  // namespace

int MediaCodecCreate(MediaCodecHolder* pHolder, int /*width*/, int /*height*/, int type) {
  const tagCodecConstructor* pConstructor = FindConstructor(type);
  if (pConstructor == nullptr || pHolder == nullptr) {
    return 0;
  }
  if (pHolder->m_pInstance != nullptr) {
    return 1;
  }
  void* pInstance = pConstructor->pfnCreate != nullptr ? pConstructor->pfnCreate(pHolder) : nullptr;
  if (pInstance == nullptr) {
    // The holder stays empty and the caller learns that it holds no instance.
    return 0;
  }
  pHolder->m_nCodecType = type;
  pHolder->m_pInstance = pInstance;
  return 1;
}

int MediaCodecDestroy(MediaCodecHolder* pHolder) {
  // A null holder is refused rather than read.
  if (pHolder == nullptr) {
    return 0;
  }
  const tagCodecConstructor* pConstructor = FindConstructor(pHolder->m_nCodecType);
  if (pConstructor == nullptr) {
    return 0;
  }
  if (pHolder->m_pInstance != nullptr && pConstructor->pfnDestroy != nullptr) {
    pConstructor->pfnDestroy(pHolder);
  }
  return 1;
}
