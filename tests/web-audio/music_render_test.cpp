// The browser's music against the native rendering: takes the module out of the data file as the
// browser does, renders it with the WebAssembly DUMB (run under node) and compares every sample
// with orvane-render's music.wav.
//
//   orvane-music-render DATAFILE NATIVE.wav SECONDS
//
// Prints the frames compared, the largest difference of a sample and the RMS of each channel;
// exits 0 when every sample is equal, 1 when any differs or the rendering is silent, 2 on bad input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datcheck.h"
#include "music.h"
#include "music_render.h"

static bool read_file(const char *path, std::vector<unsigned char> *bytes)
{
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// The samples of a 16-bit stereo WAV file at the music's rate.
static bool read_wav(const char *path, std::vector<short> *pcm)
{
  std::vector<unsigned char> b;
  if (!read_file(path, &b) || b.size() < 12 || memcmp(&b[0], "RIFF", 4) || memcmp(&b[8], "WAVE", 4)) return false;
  bool format_ok = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    size_t len = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | (size_t)b[at + 7] << 24;
    const unsigned char *d = &b[at + 8];
    if (!memcmp(&b[at], "fmt ", 4) && len >= 16 && at + 8 + 16 <= b.size()) {
      unsigned channels = d[2] | d[3] << 8, bits = d[14] | d[15] << 8;
      unsigned long rate = d[4] | d[5] << 8 | d[6] << 16 | (unsigned long)d[7] << 24;
      format_ok = channels == MUSIC_CHANNELS && bits == 16 && rate == MUSIC_RATE;
    }
    if (!memcmp(&b[at], "data", 4)) {
      if (!format_ok) return false;
      size_t end = std::min(b.size(), at + 8 + len);
      for (size_t i = at + 8; i + 2 <= end; i += 2) pcm->push_back((short)(b[i] | b[i + 1] << 8));
      return true;
    }
    at += 8 + len + (len & 1);
  }
  return false;
}

int main(int argc, char **argv)
{
  if (argc != 4) {
    fprintf(stderr, "Usage: %s DATAFILE NATIVE.wav SECONDS\n", argv[0]);
    return 2;
  }
  double seconds = atof(argv[3]);
  std::vector<unsigned char> data;
  std::vector<short> native;
  if (!read_file(argv[1], &data)) {
    fprintf(stderr, "music-render: cannot read %s\n", argv[1]);
    return 2;
  }
  if (!read_wav(argv[2], &native)) {
    fprintf(stderr, "music-render: %s is not 16-bit stereo at %d Hz\n", argv[2], MUSIC_RATE);
    return 2;
  }
  long frames = (long)(seconds * MUSIC_RATE);
  if (frames <= 0 || (long)native.size() < MUSIC_CHANNELS * frames) {
    fprintf(stderr, "music-render: %s holds %zu frames, fewer than %ld\n", argv[2], native.size() / MUSIC_CHANNELS, frames);
    return 2;
  }
  char why[256];
  static DAT_OBJECTS objects;
  if (!read_datafile_bytes(data.data(), data.size(), &objects, why, sizeof why)) {
    fprintf(stderr, "music-render: %s: %s\n", argv[1], why);
    return 2;
  }
  if (!music_start(objects.music.data(), objects.music.size())) {
    fprintf(stderr, "music-render: DUMB cannot read the music of %s\n", argv[1]);
    return 1;
  }
  std::vector<short> pcm(MUSIC_CHANNELS * frames);
  long done = 0;
  while (done < frames) {
    long n = music_render(&pcm[MUSIC_CHANNELS * done], std::min((long)MUSIC_BUFFER_FRAMES, frames - done));
    if (n <= 0) break;
    done += n;
  }
  music_stop();
  if (done < frames) {
    fprintf(stderr, "music-render: the music ended after %ld of %ld frames\n", done, frames);
    return 1;
  }
  long largest = 0, differing = 0, first = -1;
  double square[MUSIC_CHANNELS] = {};
  for (long i = 0; i < MUSIC_CHANNELS * frames; i++) {
    long d = labs((long)pcm[i] - native[i]);
    if (d) {
      differing++;
      if (first < 0) first = i / MUSIC_CHANNELS;
    }
    largest = std::max(largest, d);
    square[i % MUSIC_CHANNELS] += (double)pcm[i] * pcm[i];
  }
  double rms_left = sqrt(square[0] / frames), rms_right = sqrt(square[1] / frames);
  printf("frames %ld, largest difference %ld, samples differing %ld", frames, largest, differing);
  if (first >= 0) printf(" (first at frame %ld)", first);
  printf(", RMS left %.1f right %.1f\n", rms_left, rms_right);
  if (rms_left < 100 || rms_right < 100) {
    fprintf(stderr, "music-render: the rendering is nearly silent\n");
    return 1;
  }
  return largest == 0 ? 0 : 1;
}
