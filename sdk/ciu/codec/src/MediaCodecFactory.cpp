#include "H264Decoder.h"
#include "MediaCodec.h"
#include "MediaCodecHolderTypes.h"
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

void* CreateH264Decoder(MediaCodecHolder*) {
  return H264DecoderCreate(kCreationWidth, kCreationHeight);
}

int DestroyH264Decoder(MediaCodecHolder* pHolder) {
  H264DecoderFree(static_cast<H264Decoder*>(pHolder->m_pInstance));
  *pHolder = MediaCodecHolder{};
  return 1;
}

const tagCodecConstructor kConstructors[] = {
    {MEDIA_CODEC_MPEG4, CreateMpeg4Decoder, Mpeg4DecoderDestroy},
    {MEDIA_CODEC_H264, CreateH264Decoder, DestroyH264Decoder},
    {MEDIA_CODEC_MPEG4_ALT, CreateMpeg4AltHolder, DestroyMpeg4AltHolder},
    {MEDIA_CODEC_G726, CreateG726Holder, DestroyG726Holder},
    {MEDIA_CODEC_G729, CreateG729Holder, DestroyG729Holder},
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
    // The holder stays empty and create answers 0, not 1: a caller that went on with an empty
    // holder would decode with nothing.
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
