// orvane-render: writes the data file's sounds and music to WAV files (and the module itself) for review.
#include <allegro.h>
#include <aldumb.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "datcheck.h"
#include "datids.h"
#include "music.h"
#include "sound.h"
#include "synth.h"

// Checks the data file, then loads it twice: first plain, so that the music entry is still the
// module's bytes and can be copied to music.it, and again with DUMB registered, so that the same
// entry arrives as a playable DUH. Sound effects are exported from the first load and the music is
// rendered from the second. Both go through write_wav and levels, and main prints a table of their
// levels as it goes. An error ends the run through fail with status 1, leaving the files already
// written.
static const char *const SOUND_NAMES[] = {
  "start", "launch", "bounce", "drop", "click", "deflect", "explosion", "solved", "failed", "tone",
};
// The volume the game plays each at (a single explosion; the tone for tile kind 0).
static const int SOUND_VOLUMES[] = {
  VOLUME_START, VOLUME_LAUNCH, VOLUME_BOUNCE, VOLUME_DROP, VOLUME_CLICK, VOLUME_DEFLECT,
  VOLUME_ONE_EXPLOSION, VOLUME_SOLVED, VOLUME_FAILED, VOLUME_TONE,
};

// Low byte first, as WAV wants it, whatever the byte order of the machine; put32 likewise sends
// its low half first.
static void put16(FILE *f, unsigned x) { fputc(x & 255, f); fputc((x >> 8) & 255, f); }
static void put32(FILE *f, unsigned long x) { put16(f, x & 0xFFFF); put16(f, (x >> 16) & 0xFFFF); }

// 16-bit signed PCM, channels interleaved.
static bool write_wav(const std::string &path, const std::vector<short> &pcm, int channels, int rate)
{
  // The RIFF size counts what follows its own 8 bytes: 36 bytes of header plus the samples. One
  // second of stereo at 44100 Hz has 176400 bytes of samples, so 176436 is stored.
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  unsigned long bytes = pcm.size() * 2;
  fwrite("RIFF", 1, 4, f); put32(f, 36 + bytes); fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16); put16(f, 1); put16(f, channels); put32(f, rate);
  put32(f, (unsigned long)rate * channels * 2); put16(f, channels * 2); put16(f, 16);
  fwrite("data", 1, 4, f); put32(f, bytes);
  for (short s : pcm) put16(f, (unsigned short)s);
  bool ok = !ferror(f);
  // fclose comes first in the test so that the file is closed even after an earlier error; it also
  // reports a failure to flush the last buffered bytes.
  return fclose(f) == 0 && ok;
}

// Decibels below 16-bit full scale: 16384 gives about -6.0. Silence has no logarithm and prints as
// -999.
static double db(double x) { return x > 0 ? 20 * log10(x / 32768.0) : -999; }

// Peak and RMS of one channel of interleaved PCM.
static void levels(const std::vector<short> &pcm, int channels, int ch, double *peak, double *rms)
{
  double p = 0, s = 0;
  size_t n = 0;
  // Starts at the channel's own sample and steps over the others; n counts the samples taken, and
  // with none both results are 0.
  for (size_t i = ch; i < pcm.size(); i += channels, n++) {
    p = std::max(p, fabs((double)pcm[i]));
    s += (double)pcm[i] * pcm[i];
  }
  *peak = p;
  *rms = n ? sqrt(s / n) : 0;
}

static int fail(const char *what, const std::string &arg)
{
  fprintf(stderr, "orvane-render: %s %s\n", what, arg.c_str());
  return 1;
}

int main(int argc, char **argv)
{
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "Usage: %s DATAFILE OUTDIR [SECONDS]\n"
                    "Writes every sound, the music (rendered for SECONDS, default 90) and the module.\n", argv[0]);
    return 2;
  }
  std::string dat_path = argv[1], out = argv[2];
  double seconds = argc == 4 ? atof(argv[3]) : 90;
  // Written as a negated range so that NaN is refused too; text that is no number becomes 0 in
  // atof and is refused as well.
  if (!(seconds > 0 && seconds <= 600)) return fail("seconds must be between 0 and 600, not", argc == 4 ? argv[3] : "");
  char why[256];
  if (check_datafile(dat_path.c_str(), why, sizeof why) != 0) return fail(why, "(" + dat_path + ")");
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return fail("cannot start Allegro", "");

  // First without DUMB's loader, to get at the module's bytes.
  DATAFILE *raw = load_datafile(dat_path.c_str());
  if (!raw) return fail("cannot load", dat_path);
  FILE *f = fopen((out + "/music.it").c_str(), "wb");
  if (!f) return fail("cannot write", out + "/music.it");
  fwrite(raw[DAT_MUSIC].dat, 1, raw[DAT_MUSIC].size, f);
  if (fclose(f) != 0) return fail("cannot write", out + "/music.it");

  // Loudness: perceived, as the game plays the sound (at its volume, in both channels).
  printf("%-16s %8s %8s %9s %9s %9s\n", "file", "frames", "seconds", "peak dB", "rms dB", "LUFS");
  // Both tables at the top are indexed by i - DAT_SND_START, so their entries must keep the order
  // of the ids.
  for (int i = DAT_SND_START; i <= DAT_SND_TONE; i++) {
    SAMPLE *s = (SAMPLE *)raw[i].dat;
    // Allegro samples are unsigned and len counts frames, so stereo needs twice as many values.
    // The midpoint is moved to 0 and 8 bits are widened: 128 becomes 0, 255 becomes 32512.
    std::vector<short> pcm(s->len * (s->stereo ? 2 : 1));
    for (size_t k = 0; k < pcm.size(); k++)
      pcm[k] = s->bits == 16 ? (short)(((unsigned short *)s->data)[k] - 32768)
                             : (short)((((unsigned char *)s->data)[k] - 128) * 256);
    char name[64];
    snprintf(name, sizeof name, "%d-%s.wav", i, SOUND_NAMES[i - DAT_SND_START]);
    if (!write_wav(out + "/" + name, pcm, s->stereo ? 2 : 1, s->freq)) return fail("cannot write", out + "/" + name);
    double peak, rms;
    levels(pcm, 1, 0, &peak, &rms);
    WAVE wave(pcm.begin(), pcm.end());
    for (double &x : wave) x /= 32768.0;
    double lufs = played_loudness(wave, s->freq, SOUND_VOLUMES[i - DAT_SND_START]);
    printf("%-16s %8lu %8.3f %9.1f %9.1f %9.1f\n", name, s->len, (double)s->len / s->freq, db(peak), db(rms), lufs);
  }
  // Must come before DUMB is registered: Allegro picks an object's destructor by its type when
  // unloading, and these music bytes are not a DUH.
  unload_datafile(raw);

  dumb_register_dat_it(DUMB_DAT_IT);
  DATAFILE *dat = load_datafile(dat_path.c_str());
  if (!dat) return fail("cannot load", dat_path);
  DUH *duh = (DUH *)dat[DAT_MUSIC].dat;
  DUH_SIGRENDERER *sr = duh_start_sigrenderer(duh, 0, MUSIC_CHANNELS, 0);
  if (!sr) return fail("cannot play the music of", dat_path);
  long frames = (long)(seconds * MUSIC_RATE);
  std::vector<short> pcm(MUSIC_CHANNELS * frames);
  long done = 0;
  while (done < frames) {
    // DUMB counts 65536 units to the second, hence the step for one output frame. A call may
    // return fewer frames than asked, so done advances by n, and the buffer is cut to done
    // afterwards.
    long n = duh_render(sr, 16, 0, MUSIC_VOLUME, 65536.0f / MUSIC_RATE, std::min((long)MUSIC_BUFFER_FRAMES, frames - done),
                        &pcm[MUSIC_CHANNELS * done]);
    if (n <= 0) break;
    done += n;
  }
  pcm.resize(MUSIC_CHANNELS * done);
  duh_end_sigrenderer(sr);
  // The channel count is a plain 2 from here on, which holds only while MUSIC_CHANNELS is 2.
  if (!write_wav(out + "/music.wav", pcm, 2, MUSIC_RATE)) return fail("cannot write", out + "/music.wav");
  double lp, lr, rp, rr;
  levels(pcm, 2, 0, &lp, &lr);
  levels(pcm, 2, 1, &rp, &rr);
  std::vector<double> stereo(pcm.begin(), pcm.end());
  for (double &x : stereo) x /= 32768.0;
  double music_lufs = loudness_lufs(stereo.data(), done, 2, MUSIC_RATE);
  printf("music.wav        %8ld %8.3f %9.1f %9.1f %9.1f  left\n", done, (double)done / MUSIC_RATE, db(lp), db(lr), music_lufs);
  printf("                 %8s %8s %9.1f %9.1f %9.1f  right; LUFS: loudest 400 ms, then on average\n", "", "", db(rp), db(rr),
         average_loudness_lufs(stereo.data(), done, 2, MUSIC_RATE));
  printf("song length before it repeats: %.2f s\n", duh_get_length(duh) / 65536.0);
  unload_datafile(dat);
  dumb_exit();
  return 0;
}
