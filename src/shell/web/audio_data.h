// The data file's sounds and music as the browser's audio takes them, straight from the file's bytes.
#ifndef AUDIO_DATA_H
#define AUDIO_DATA_H

#include <cstddef>

struct AUDIO_SAMPLE {
  int bits;                 // 8 or 16, unsigned PCM as Allegro stores it (16-bit little-endian)
  int channels;             // 1 or 2, interleaved
  int rate;                 // Hz
  long frames;
  const unsigned char *pcm;
  size_t pcm_size;
};

// The bytes of object index of a data file that passed check_datafile_bytes; NULL when absent.
const unsigned char *audio_data_object(const unsigned char *data, size_t size, int index, size_t *length);
// A sample object; false when index is not one.
bool audio_data_sample(const unsigned char *data, size_t size, int index, AUDIO_SAMPLE *sample);

#endif
