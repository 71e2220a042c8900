/*
 * Finds an object by walking the data file's bytes from the start, and reads a sample's header in
 * place. Both public functions go through object_at and return pointers into the caller's data,
 * which must outlive them.
 */
#include "audio_data.h"

#include <cstdint>

static uint32_t be32(const unsigned char *p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
static unsigned be16(const unsigned char *p) { return (unsigned)p[0] << 8 | p[1]; }

static const uint32_t TYPE_PROPERTY = 0x70726f70;  // "prop"
static const uint32_t TYPE_SAMPLE = 0x53414d50;    // "SAMP"

// Walks the objects, each after its properties.
static const unsigned char *object_at(const unsigned char *data, size_t size, int index, size_t *length, uint32_t *type)
{
  if (!data || size < 12 || index < 0 || (uint32_t)index >= be32(data + 8)) return nullptr;
  size_t pos = 12;
  for (int i = 0;; i++) {
    while (size - pos >= 12 && be32(data + pos) == TYPE_PROPERTY) {
      uint32_t n = be32(data + pos + 8);
      // Compared with the bytes left, not as pos + n, which could wrap for a huge n.
      if (n > size - pos - 12) return nullptr;
      pos += 12 + n;
    }
    if (size - pos < 12) return nullptr;
    uint32_t n = be32(data + pos + 4);
    if (n > size - pos - 12) return nullptr;
    if (i == index) {
      *type = be32(data + pos);
      *length = n;
      return data + pos + 12;
    }
    pos += 12 + n;
  }
}

const unsigned char *audio_data_object(const unsigned char *data, size_t size, int index, size_t *length)
{
  uint32_t type;
  return object_at(data, size, index, length, &type);
}

bool audio_data_sample(const unsigned char *data, size_t size, int index, AUDIO_SAMPLE *s)
{
  size_t n;
  uint32_t type;
  const unsigned char *d = object_at(data, size, index, &n, &type);
  if (!d || type != TYPE_SAMPLE || n < 8) return false;
  // The sign marks stereo: 0xfff0 reads as -16, so 16 bits and 2 channels.
  int bits = (int16_t)be16(d);
  s->channels = bits < 0 ? 2 : 1;
  s->bits = bits < 0 ? -bits : bits;
  s->rate = (int)be16(d + 2);
  s->frames = (long)be32(d + 4);
  s->pcm = d + 8;
  s->pcm_size = n - 8;
  // 100 frames of 16-bit stereo must fill exactly 400 bytes; on false the fields are already
  // written.
  return (s->bits == 8 || s->bits == 16) && (size_t)s->frames * s->channels * (s->bits / 8) == s->pcm_size;
}
