// Level codes: the inner board run-length coded, the counts as variable-length numbers, a CRC-32,
// all in the URL-safe base64 alphabet behind a version digit.
#include "level_code.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The cells a code holds: the board inside its border, row by row from the top.
constexpr int INNER_W = BOARD_W - 2, INNER_H = BOARD_H - 2, INNER_CELLS = INNER_W * INNER_H;
// A run byte: the cell code in the high four bits, the run's length less one in the low four.
constexpr int MAX_RUN = 16;
constexpr size_t CHECKSUM_BYTES = 4;

static const char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Maps a running number over the inner cells to its place in the full grid, stepping over the
// border: 0 gives 21, 18 (the second row's start) gives 41, and 233, the last, gives 278.
static int inner_index(int i)
{
  return (1 + i % INNER_W) + BOARD_W * (1 + i / INNER_W);
}

static uint32_t crc32(const unsigned char *p, size_t n)
{
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < n; i++) {
    crc ^= p[i];
    // 0u - (crc & 1u) is all ones when the bit shifted out is set and zero otherwise, so the
    // polynomial is mixed in without a branch.
    for (int b = 0; b < 8; b++) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A count as a zigzag number (0, -1, 1, -2, ... as 0, 1, 2, 3, ...) in seven-bit groups, low first.
static void put_count(std::vector<unsigned char> *out, int value)
{
  // Small counts of either sign stay short: -3 becomes 0xfffffffa ^ 0xffffffff = 5. Converting
  // before the shift keeps negative values well defined.
  uint32_t z = (uint32_t(value) << 1) ^ uint32_t(value < 0 ? -1 : 0);
  // The high bit marks that another group follows: a count of 100 is z = 200, written as 0xc8,
  // 0x01.
  while (z >= 0x80) {
    out->push_back(static_cast<unsigned char>(0x80 | (z & 0x7f)));
    z >>= 7;
  }
  out->push_back(static_cast<unsigned char>(z));
}

// Reads one count from *at and leaves *at just past it. *value is set only on success.
static bool get_count(const std::vector<unsigned char> &in, size_t *at, int *value)
{
  uint32_t z = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (*at >= in.size()) return false;
    unsigned char b = in[(*at)++];
    // The fifth byte has room for bits 28 to 31 only, so its bits 4 to 6 must be zero. If its high
    // bit asks for a sixth byte, the loop runs out and the count is refused.
    if (shift == 28 && (b & 0x70)) return false;  // beyond 32 bits
    z |= uint32_t(b & 0x7f) << shift;
    if (!(b & 0x80)) {
      *value = int32_t((z >> 1) ^ (0u - (z & 1u)));
      return true;
    }
  }
  return false;
}

static std::string base64url(const std::vector<unsigned char> &bytes)
{
  std::string out;
  uint32_t bits = 0;
  int n_bits = 0;
  for (unsigned char b : bytes) {
    // Old bits drift off the top unharmed, since at most 13 low bits are still waiting to be
    // written.
    bits = (bits << 8) | b;
    n_bits += 8;
    while (n_bits >= 6) {
      n_bits -= 6;
      out.push_back(BASE64URL[(bits >> n_bits) & 63]);
    }
  }
  // Pads the last character with zero bits instead of adding '=' signs: a lone byte 0xff gives
  // "_w". The decoder insists on these zeros.
  if (n_bits > 0) out.push_back(BASE64URL[(bits << (6 - n_bits)) & 63]);
  return out;
}

std::string level_code_wrap(const std::vector<unsigned char> &body)
{
  std::vector<unsigned char> bytes;
  // The version is covered by the checksum but left out of the payload, because the leading digit
  // already carries it.
  bytes.push_back(static_cast<unsigned char>(LEVEL_CODE_VERSION));
  bytes.insert(bytes.end(), body.begin(), body.end());
  uint32_t crc = crc32(bytes.data(), bytes.size());
  std::vector<unsigned char> payload(body);
  for (int shift = 24; shift >= 0; shift -= 8) payload.push_back(static_cast<unsigned char>(crc >> shift));
  return char('0' + LEVEL_CODE_VERSION) + base64url(payload);
}

std::string level_code_encode(const LEVEL &level)
{
  std::vector<unsigned char> body;
  for (int i = 0; i < INNER_CELLS;) {
    int code = level.grid[inner_index(i)];
    // The decoder refuses codes 13 to 15, and 16 or more would not fit the high four bits.
    if (code >= TILE_KINDS) code = CELL_EMPTY;  // a loaded level holds only tile kinds
    // Runs pass over row ends, as i numbers the inner cells in one sequence. An empty board takes
    // 15 bytes: fourteen of 0x0f for 224 cells, then 0x09 for the last 10.
    int run = 1;
    while (run < MAX_RUN && i + run < INNER_CELLS && level.grid[inner_index(i + run)] == code) run++;
    body.push_back(static_cast<unsigned char>(code << 4 | (run - 1)));
    i += run;
  }
  for (int k = 0; k < TILE_KINDS; k++) put_count(&body, level.tile_count[k]);
  return level_code_wrap(body);
}

static bool refuse(std::string *why, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Returns false in every case, so a caller can set the reason and fail in one statement. why may
// be null.
static bool refuse(std::string *why, const char *fmt, ...)
{
  char text[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (why) *why = text;
  return false;
}

bool level_code_decode(const std::string &code, LEVEL *level, std::string *why)
{
  if (code.empty()) return refuse(why, "the level code is empty");
  // The longest code has 234 one-cell runs, 13 five-byte counts and the checksum: 303 bytes, or
  // 404 characters and the digit.
  if (code.size() > size_t(LEVEL_CODE_MAX_LENGTH))
    return refuse(why, "the level code is too long (%zu characters; a level needs at most %d)",
                  code.size(), LEVEL_CODE_MAX_LENGTH);
  if (code[0] < '0' || code[0] > '9')
    return refuse(why, "the level code does not begin with its version number: it is no Orvane level code");
  if (code[0] - '0' != LEVEL_CODE_VERSION)
    return refuse(why, "the level code is of version %d; this Orvane reads version %d", code[0] - '0',
                  LEVEL_CODE_VERSION);

  std::vector<unsigned char> payload;
  uint32_t bits = 0;
  int n_bits = 0;
  for (size_t i = 1; i < code.size(); i++) {
    // strchr also finds the terminating zero, so a zero byte in the code would pass as value 64
    // without this test.
    const char *p = code[i] ? strchr(BASE64URL, code[i]) : nullptr;
    if (!p) {
      unsigned char c = static_cast<unsigned char>(code[i]);
      if (c > ' ' && c < 127)
        return refuse(why, "the level code holds '%c' at character %zu, which no level code holds", c, i + 1);
      return refuse(why, "the level code holds the byte 0x%02x at character %zu, which no level code holds", c,
                    i + 1);
    }
    bits = (bits << 6) | uint32_t(p - BASE64URL);
    n_bits += 6;
    if (n_bits >= 8) {
      n_bits -= 8;
      payload.push_back(static_cast<unsigned char>(bits >> n_bits));
    }
  }
  // Six bits per character leave 2 or 4 spare bits at the end (zero as written), or a whole
  // character too many, which only a cut or damaged code has.
  bool tail_clean = n_bits < 6 && (bits & ((1u << n_bits) - 1)) == 0;
  // The smallest body: 15 runs of floor and 13 one-byte counts.
  const size_t min_payload = (INNER_CELLS + MAX_RUN - 1) / MAX_RUN + TILE_KINDS + CHECKSUM_BYTES;
  // Must come before the checksum is split off, as the subtractions below need at least
  // CHECKSUM_BYTES bytes.
  if (payload.size() < min_payload)
    return refuse(why, "the level code is cut short: a level needs more than its %zu characters", code.size());

  std::vector<unsigned char> body(payload.begin(), payload.end() - CHECKSUM_BYTES);
  std::vector<unsigned char> checked;
  // Rebuilds the bytes that level_code_wrap summed, with the version in front.
  checked.push_back(static_cast<unsigned char>(LEVEL_CODE_VERSION));
  checked.insert(checked.end(), body.begin(), body.end());
  uint32_t stored = 0;
  for (size_t i = payload.size() - CHECKSUM_BYTES; i < payload.size(); i++) stored = (stored << 8) | payload[i];
  // Changed spare bits in the last character never reach the payload, so the checksum alone would
  // miss them.
  if (!tail_clean || stored != crc32(checked.data(), checked.size()))
    return refuse(why, "the level code is damaged or incomplete (its checksum does not match): "
                       "copy the whole link again");

  // Filled here and copied out after the last check, which leaves the caller's level alone on a
  // refusal. The zeros also clear next and prev.
  LEVEL decoded = {};
  // The runs write inner cells only, so the border keeps these walls.
  for (int i = 0; i < BOARD_CELLS; i++) decoded.grid[i] = CELL_WALL;
  size_t at = 0;
  for (int cell = 0; cell < INNER_CELLS;) {
    // A matching checksum does not prove a well-formed body, so each read is still bounded.
    if (at >= body.size()) return refuse(why, "the level code is damaged: its board ends after %d of %d cells", cell, INNER_CELLS);
    int code_of_run = body[at] >> 4, run = (body[at] & 15) + 1;
    at++;
    if (code_of_run >= TILE_KINDS)
      return refuse(why, "the level code is damaged: it holds the cell code %d, which is no tile", code_of_run);
    // Tested before the cells are written, since a run past the end would overwrite the border and
    // then leave the grid.
    if (cell + run > INNER_CELLS)
      return refuse(why, "the level code is damaged: its board holds more than %d cells", INNER_CELLS);
    for (int j = 0; j < run; j++) decoded.grid[inner_index(cell + j)] = static_cast<unsigned char>(code_of_run);
    cell += run;
  }
  // The counts follow the last run with no separator; at already stands on the first.
  for (int k = 0; k < TILE_KINDS; k++)
    if (!get_count(body, &at, &decoded.tile_count[k]))
      return refuse(why, "the level code is damaged: its count %d of %d is missing or too large", k + 1, TILE_KINDS);
  if (at != body.size())
    return refuse(why, "the level code is damaged: %zu bytes follow the level's counts", body.size() - at);
  *level = decoded;
  return true;
}
