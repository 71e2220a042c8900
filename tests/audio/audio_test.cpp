// Sounds and music of orvane.dat, loaded the way the game loads them and rendered through DUMB.
#include <allegro.h>
#include <aldumb.h>
#undef DAT_PALETTE   // Allegro's macro; datids.h has a constant of that name
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "datids.h"
#include "media.h"
#include "music_it.h"
#include "scratch_dir.h"
#include "sound.h"
#include "synth.h"

namespace {

const int RATE = 44100;
const float GAME_MUSIC_VOLUME = 0.5f;
const double FULL = 32768.0;

// The data file as the game loads it, without a display.
class Audio : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    char why[256];
    ASSERT_TRUE(start_headless());
    ASSERT_TRUE(load_media(ORVANE_DAT, why, sizeof why)) << ORVANE_DAT << ": " << why;
  }
  static void TearDownTestSuite()
  {
    close_media();
    stop_headless();
  }
};

// Signed frames of a mono sample, whatever its stored width.
std::vector<int> frames_of(const SAMPLE *s)
{
  std::vector<int> out(s->len);
  for (unsigned long i = 0; i < s->len; i++)
    out[i] = s->bits == 16 ? ((const unsigned short *)s->data)[i] - 32768
                           : (((const unsigned char *)s->data)[i] - 128) * 256;
  return out;
}

int peak_of(const std::vector<int> &v, size_t from, size_t to)
{
  int p = 0;
  for (size_t i = from; i < to && i < v.size(); i++) p = std::max(p, std::abs(v[i]));
  return p;
}

struct SOUND_CASE {
  int index;
  const char *role;
  double min_seconds, max_seconds;   // at the rate the game plays it
};

// The game plays every effect at its own rate; the tone is handled in its own test.
const SOUND_CASE SOUNDS[] = {
  {DAT_SND_START, "run started", 0.2, 1.0},
  {DAT_SND_LAUNCH, "launch", 0.1, 0.6},
  {DAT_SND_BOUNCE, "bounce", 0.02, 0.09},
  {DAT_SND_DROP, "drop", 0.1, 0.6},
  {DAT_SND_CLICK, "click", 0.005, 0.06},
  {DAT_SND_DEFLECT, "deflector", 0.05, 0.4},
  {DAT_SND_EXPLOSION, "explosion", 0.3, 1.5},
  {DAT_SND_SOLVED, "solved jingle", 1.0, 2.0},
  {DAT_SND_FAILED, "failed jingle", 1.0, 2.0},
  {DAT_SND_TONE, "selection tone", 0.3, 2.0},
};

TEST_F(Audio, EverySoundIsAMonoSampleThatStartsAndEndsQuietAndNeverClips)
{
  for (const SOUND_CASE &c : SOUNDS) {
    SCOPED_TRACE(c.role);
    ASSERT_EQ(dat[c.index].type, DAT_SAMPLE);
    const SAMPLE *s = (const SAMPLE *)dat[c.index].dat;
    ASSERT_GT(s->len, 0ul);
    EXPECT_FALSE(s->stereo);
    std::vector<int> v = frames_of(s);
    int peak = peak_of(v, 0, v.size());  // too faint to hear: judged as played, below
    EXPECT_LT(peak, 0.95 * FULL) << "at or near full scale";
    // No step at either end: a sound starts from zero and rises over a fraction of a millisecond
    // at least, and dies away to zero over its last millisecond.
    size_t ms = s->freq / 1000;
    EXPECT_LT(peak_of(v, 0, 1), 0.01 * FULL);
    EXPECT_LT(peak_of(v, 0, ms / 4), 0.2 * FULL);
    EXPECT_LT(peak_of(v, v.size() - 1, v.size()), 0.01 * FULL);
    EXPECT_LT(peak_of(v, v.size() - ms, v.size()), 0.05 * FULL);
    if (c.index != DAT_SND_TONE) {
      double seconds = (double)s->len / s->freq;
      EXPECT_GE(seconds, c.min_seconds);
      EXPECT_LE(seconds, c.max_seconds);
    }
  }
}

TEST_F(Audio, NoTwoSoundsAreTheSame)
{
  for (int a = DAT_SND_START; a <= DAT_SND_TONE; a++)
    for (int b = a + 1; b <= DAT_SND_TONE; b++)
      EXPECT_NE(frames_of((SAMPLE *)dat[a].dat), frames_of((SAMPLE *)dat[b].dat)) << a << " and " << b;
}

// Frequency of a steady tone from its rising zero crossings, interpolated within a frame.
double pitch_of(const std::vector<int> &v, int rate, size_t from, size_t to)
{
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < to && i < v.size(); i++) {
    if (v[i - 1] < 0 && v[i] >= 0) {
      double at = i - 1 + (double)-v[i - 1] / (v[i] - v[i - 1]);
      if (first < 0) first = at;
      else crossings++;
      last = at;
    }
  }
  return crossings > 0 ? crossings * rate / (last - first) : 0;
}

TEST_F(Audio, SelectionToneIsInTuneAndOutlastsTheFadeAtTheHighestKind)
{
  const SAMPLE *s = (const SAMPLE *)dat[DAT_SND_TONE].dat;
  // Kind 12 plays it at 44100 Hz and the game fades it over 300 ms.
  EXPECT_GE(s->len, 13230ul);
  std::vector<int> v = frames_of(s);
  // Kind 0 plays it at 22050 Hz: that pitch must lie on the equal-tempered scale.
  double hz = pitch_of(v, s->freq, s->len / 10, s->len / 2) * 22050.0 / s->freq;
  double note = 69 + 12 * log2(hz / 440.0);
  EXPECT_NEAR(note, std::round(note), 0.1) << hz << " Hz";
  EXPECT_GT(hz, 200.0);
  EXPECT_LT(hz, 1200.0);
}

// Renders the module as the game plays it: stereo, 44100 Hz, volume 0.5.
std::vector<short> render_music(DUH *duh, double seconds)
{
  DUH_SIGRENDERER *sr = duh_start_sigrenderer(duh, 0, 2, 0);
  EXPECT_NE(sr, nullptr);
  std::vector<short> pcm;
  if (!sr) return pcm;
  long frames = (long)(seconds * RATE), done = 0;
  pcm.resize(2 * frames);
  while (done < frames) {
    long n = duh_render(sr, 16, 0, GAME_MUSIC_VOLUME, 65536.0f / RATE, std::min(4096L, frames - done), &pcm[2 * done]);
    if (n <= 0) break;
    done += n;
  }
  pcm.resize(2 * done);
  duh_end_sigrenderer(sr);
  return pcm;
}

double rms_of(const std::vector<short> &pcm, int channel, double from_s, double to_s)
{
  double sum = 0;
  long n = 0;
  for (long f = (long)(from_s * RATE); f < (long)(to_s * RATE) && 2 * f + 1 < (long)pcm.size(); f++, n++)
    sum += (double)pcm[2 * f + channel] * pcm[2 * f + channel];
  return n ? sqrt(sum / n) : 0;
}

// Best normalized correlation of one channel between a stretch at a_s and one near b_s, trying
// every offset within max_lag_s: the loop point that DUMB reports is exact only to a few ms.
double best_correlation(const std::vector<short> &pcm, int channel, double a_s, double b_s, double seconds,
                        double max_lag_s)
{
  long a = (long)(a_s * RATE), n = (long)(seconds * RATE), max_lag = (long)(max_lag_s * RATE);
  double best = 0;
  for (long lag = -max_lag; lag <= max_lag; lag++) {
    long b = (long)(b_s * RATE) + lag;
    if (b < 0 || 2 * (std::max(a, b) + n) > (long)pcm.size()) continue;
    double ab = 0, aa = 0, bb = 0;
    for (long i = 0; i < n; i += 4) {
      double x = pcm[2 * (a + i) + channel], y = pcm[2 * (b + i) + channel];
      ab += x * y; aa += x * x; bb += y * y;
    }
    if (aa > 0 && bb > 0) best = std::max(best, ab / sqrt(aa * bb));
  }
  return best;
}

TEST_F(Audio, MusicIsALongLoopingModuleThatNeverFallsSilentOrClips)
{
  ASSERT_EQ(dat[DAT_MUSIC].type, DUMB_DAT_IT);
  DUH *duh = (DUH *)dat[DAT_MUSIC].dat;
  ASSERT_NE(duh, nullptr);
  double length = duh_get_length(duh) / 65536.0;
  EXPECT_GE(length, 60.0) << "repeats too soon";
  EXPECT_LE(length, 600.0);

  double seconds = std::max(70.0, length + 12.0);
  std::vector<short> pcm = render_music(duh, seconds);
  ASSERT_EQ(pcm.size(), 2 * (size_t)(seconds * RATE)) << "the music stopped instead of looping";

  int peak = 0;
  for (short x : pcm) peak = std::max(peak, std::abs((int)x));
  EXPECT_LT(peak, 0.9 * FULL) << "no headroom at the game's volume";
  for (int ch = 0; ch < 2; ch++) {
    SCOPED_TRACE(ch == 0 ? "left" : "right");
    EXPECT_GT(rms_of(pcm, ch, 0, seconds), 0.02 * FULL);
    // No gap of silence anywhere, also across the loop point.
    for (double t = 0; t + 2 <= seconds; t += 2) EXPECT_GT(rms_of(pcm, ch, t, t + 2), 0.003 * FULL) << "at " << t << " s";
    // After the loop the opening comes back at the level it had the first time...
    double first = rms_of(pcm, ch, 1, 9), again = rms_of(pcm, ch, length + 1, length + 9);
    EXPECT_NEAR(20 * log10(again / first), 0.0, 3.0);
    // ...and, once the last bars' tails have died away, as the same music.
    EXPECT_GT(best_correlation(pcm, ch, 7, length + 7, 2, 0.05), 0.99);
  }
}

// As the game plays them, at their volumes: every effect within 3 dB of one loudness (one
// explosion and several, the tone for the first tile kind and the middle one), and the music
// under them all, on average and at its loudest.
TEST_F(Audio, EveryEffectIsAsLoudAsTheOthersAndTheMusicStaysUnder)
{
  const struct {
    int index, volume;
  } played[] = {
      {DAT_SND_START, VOLUME_START},   {DAT_SND_LAUNCH, VOLUME_LAUNCH},
      {DAT_SND_BOUNCE, VOLUME_BOUNCE}, {DAT_SND_DROP, VOLUME_DROP},
      {DAT_SND_CLICK, VOLUME_CLICK},   {DAT_SND_DEFLECT, VOLUME_DEFLECT},
      {DAT_SND_EXPLOSION, VOLUME_ONE_EXPLOSION}, {DAT_SND_EXPLOSION, 128},
      {DAT_SND_SOLVED, VOLUME_SOLVED}, {DAT_SND_FAILED, VOLUME_FAILED},
      {DAT_SND_TONE, VOLUME_TONE},     {DAT_SND_TONE, 180},  // kind 6: 255 / 2^(6/12)
  };
  for (const auto &p : played) {
    const SAMPLE *s = (const SAMPLE *)dat[p.index].dat;
    std::vector<int> v = frames_of(s);
    WAVE w(v.begin(), v.end());
    for (double &x : w) x /= FULL;
    EXPECT_NEAR(played_loudness(w, s->freq, p.volume), EFFECTS_LUFS, 3.0) << "object " << p.index << " at volume " << p.volume;
  }
  std::vector<short> pcm = render_music((DUH *)dat[DAT_MUSIC].dat, 90);
  std::vector<double> music(pcm.begin(), pcm.end());
  for (double &x : music) x /= FULL;
  EXPECT_LE(average_loudness_lufs(music.data(), music.size() / 2, 2, RATE), EFFECTS_LUFS - 6);
  EXPECT_LE(loudness_lufs(music.data(), music.size() / 2, 2, RATE), EFFECTS_LUFS - 3);
}

TEST(AudioFiles, PlayingTheMusicWritesNoFile)
{
  const std::string scratch = scratch_dir();
  const char *dir = scratch.c_str();
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  // The loader and the player both run with the empty directory as their working directory.
  install_allegro(SYSTEM_NONE, &errno, atexit);
  dumb_register_dat_it(DUMB_DAT_IT);
  DATAFILE *d = load_datafile(ORVANE_DAT);
  ASSERT_NE(d, nullptr);
  DUH *duh = (DUH *)d[DAT_MUSIC].dat;
  render_music(duh, duh_get_length(duh) / 65536.0 + 2);
  unload_datafile(d);
  ASSERT_EQ(chdir(old), 0);
  std::vector<std::string> left;
  DIR *dp = opendir(dir);
  ASSERT_NE(dp, nullptr);
  while (dirent *e = readdir(dp))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") left.push_back(e->d_name);
  closedir(dp);
  EXPECT_TRUE(left.empty()) << "wrote " << left[0];
}

// The writer's tuning: a note written as n sounds at MIDI pitch n.
TEST(ModuleWriter, NoteNumbersSoundAtTheirPitch)
{
  IT_MODULE m;
  m.tempo = 125;
  m.channel_pan = {32};
  IT_SAMPLE s;
  s.c5_speed = it_c5_speed(RATE, 69);
  for (int i = 0; i < RATE; i++) s.frames.push_back((int16_t)(16000 * sin(2 * M_PI * 440.0 * i / RATE)));
  m.samples.push_back(s);
  m.patterns.push_back(make_pattern(8, 1));
  pattern_cell(m.patterns[0], 0, 0) = {81, 1, 64, 0, 0};
  m.orders = {0};
  std::vector<uint8_t> bytes = write_it(m);
  DUMBFILE *f = dumbfile_open_memory((const char *)bytes.data(), bytes.size());
  ASSERT_NE(f, nullptr);
  DUH *duh = dumb_read_it(f);
  dumbfile_close(f);
  ASSERT_NE(duh, nullptr);
  std::vector<short> pcm = render_music(duh, 0.5);
  unload_duh(duh);
  std::vector<int> left;
  for (size_t i = 0; i < pcm.size(); i += 2) left.push_back(pcm[i]);
  EXPECT_NEAR(pitch_of(left, RATE, RATE / 10, RATE * 4 / 10), 880.0, 2.0);
}

}  // namespace
