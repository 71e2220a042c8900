// Finds drop-outs of the music in a capture of the game's audio by following it against the music
// rendered alone: the capture is cut into blocks, and each block is matched against the rendering
// at the offset found for the music's start. A stream that ran dry plays silence or old data and
// then goes on later than before, so that a later block only matches at another offset.
//
//   musicgap MUSIC.wav CAPTURE.raw [FIRST_FRAME]
//
// MUSIC.wav: 16-bit signed stereo, as orvane-render writes it; CAPTURE.raw: 16-bit unsigned
// little-endian stereo, as the ALSA file capture writes it; blocks before FIRST_FRAME are left out.
// Prints one line per drop-out and a summary; exits 1 when the music dropped out or could not be
// followed through most of the capture, 2 on bad input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const long BLOCK = 2048;       // frames matched at a time
const long SEARCH = 4 * 4096;  // how far a drop-out may move the music, either way, in frames
const double MATCH = 0.95;     // normalised correlation of a block that follows the music
const double QUIET = 30;       // RMS (16-bit units) below which a block says nothing

bool read_file(const char *path, std::vector<unsigned char> *bytes)
{
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  fclose(f);
  return true;
}

// Left plus right of every frame.
bool load_wav(const char *path, std::vector<float> *mono)
{
  std::vector<unsigned char> b;
  if (!read_file(path, &b) || b.size() < 44 || memcmp(&b[0], "RIFF", 4) || memcmp(&b[8], "WAVE", 4)) return false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    size_t len = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | (size_t)b[at + 7] << 24;
    if (!memcmp(&b[at], "data", 4)) {
      size_t end = std::min(b.size(), at + 8 + len);
      for (size_t i = at + 8; i + 4 <= end; i += 4)
        mono->push_back((float)(short)(b[i] | b[i + 1] << 8) + (float)(short)(b[i + 2] | b[i + 3] << 8));
      return true;
    }
    at += 8 + len + (len & 1);
  }
  return false;
}

bool load_raw(const char *path, std::vector<float> *mono)
{
  std::vector<unsigned char> b;
  if (!read_file(path, &b)) return false;
  for (size_t i = 0; i + 4 <= b.size(); i += 4)
    mono->push_back((float)((b[i] | b[i + 1] << 8) - 32768) + (float)((b[i + 2] | b[i + 3] << 8) - 32768));
  return true;
}

double rms(const float *x, long n)
{
  double s = 0;
  for (long i = 0; i < n; i++) s += (double)x[i] * x[i];
  return sqrt(s / n);
}

// Normalised correlation of capture block c with the music rendering at offset lag (the music's
// frame c - lag); -1 where the rendering does not reach.
double match(const std::vector<float> &cap, const std::vector<float> &ref, long c, long lag)
{
  long r = c - lag;
  if (r < 0 || r + BLOCK > (long)ref.size()) return -1;
  double xy = 0, xx = 0, yy = 0;
  for (long i = 0; i < BLOCK; i++) {
    double x = cap[c + i], y = ref[r + i];
    xy += x * y;
    xx += x * x;
    yy += y * y;
  }
  return xx > 0 && yy > 0 ? xy / sqrt(xx * yy) : 0;
}

// The best offset in [from, to] for block c, and its correlation.
long best_lag(const std::vector<float> &cap, const std::vector<float> &ref, long c, long from, long to, double *score)
{
  long best = from;
  *score = -2;
  for (long lag = from; lag <= to; lag++) {
    double m = match(cap, ref, c, lag);
    if (m > *score) {
      *score = m;
      best = lag;
    }
  }
  return best;
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "Usage: %s MUSIC.wav CAPTURE.raw [FIRST_FRAME]\n", argv[0]);
    return 2;
  }
  std::vector<float> ref, cap;
  if (!load_wav(argv[1], &ref)) {
    fprintf(stderr, "musicgap: cannot read %s as a 16-bit stereo WAV file\n", argv[1]);
    return 2;
  }
  if (!load_raw(argv[2], &cap)) {
    fprintf(stderr, "musicgap: cannot read %s\n", argv[2]);
    return 2;
  }
  long first = argc > 3 ? atol(argv[3]) : 0;
  if (first < 0) first = 0;

  // The music's start: the first loud block after FIRST_FRAME, matched against the rendering's
  // first seconds (the capture begins with the silence before the music starts).
  long c = first;
  while (c + BLOCK <= (long)cap.size() && rms(&cap[c], BLOCK) < QUIET) c += BLOCK;
  if (c + BLOCK > (long)cap.size()) {
    printf("musicgap: no music in the capture after frame %ld\n", first);
    return 1;
  }
  double score;
  long lag = best_lag(cap, ref, c, c - std::min<long>(c, 5 * 44100), c, &score);
  if (score < MATCH) {
    printf("musicgap: the capture at frame %ld does not match the music (best %.3f at offset %ld)\n", c, score, lag);
    return 1;
  }
  const long start_lag = lag;
  long followed = 0, unclear = 0, quiet = 0, drops = 0;
  for (; c + BLOCK <= (long)cap.size() && c - lag + BLOCK <= (long)ref.size(); c += BLOCK) {
    if (rms(&cap[c], BLOCK) < QUIET && rms(&ref[c - lag], BLOCK) < QUIET) {
      quiet++;
      continue;
    }
    if (match(cap, ref, c, lag) >= MATCH) {
      followed++;
      continue;
    }
    long moved = best_lag(cap, ref, c, lag - SEARCH, lag + SEARCH, &score);
    if (score >= MATCH && moved != lag) {
      printf("musicgap: drop-out at %.3f s: the music goes on %+.1f ms later\n", c / 44100.0,
             (moved - lag) * 1000.0 / 44100);
      drops++;
      lag = moved;
      followed++;
    } else {
      unclear++;  // a sound effect over the music, most likely
    }
  }
  long heard = followed + unclear;
  printf("musicgap: %ld blocks of %ld frames: %ld follow the music, %ld unclear, %ld quiet; %ld drop-outs; "
         "offset %ld frames at the start, %ld at the end\n",
         heard + quiet, BLOCK, followed, unclear, quiet, drops, start_lag, lag);
  if (heard < 20) {
    printf("musicgap: too little music to judge\n");
    return 1;
  }
  if (drops > 0 || lag != start_lag) return 1;
  if (followed < heard * 8 / 10) {
    printf("musicgap: the music could be followed through only %ld of %ld blocks\n", followed, heard);
    return 1;
  }
  return 0;
}
