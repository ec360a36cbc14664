/* The least a program can do for what the window shows, for the side-by-side measure.
 *
 *   korvex_floor play SCRIPT FILE    opens FILE and reads its first block as a viewer would,
 *                                    puts the terminal in raw mode, writes the script's first
 *                                    output, then for each key the script expects reads the
 *                                    key and writes the output given for it; after the last
 *                                    one puts the terminal back and ends
 *   korvex_floor find FILE PATTERN   one pread of 1 MiB at a time and memmem, the chunks
 *                                    overlapping by the pattern's length less one; prints the
 *                                    1-based position of the first match, or 0
 *
 * A script is a list of records, each a key and the bytes written for it: a 32-bit key
 * length, a 32-bit output length (host order), the key's bytes, the output's bytes. The first
 * record's key is empty. A key that is not the one expected ends the program with status 3.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

enum { kBlockBytes = 1000, kChunkBytes = 1 << 20, kInputBytes = 1 << 16 };

static int write_all(const unsigned char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    bytes += written;
    length -= (size_t)written;
  }
  return 0;
}

static uint32_t read_u32(const unsigned char* at) {
  uint32_t value;
  memcpy(&value, at, sizeof value);
  return value;
}

/* Reads keys until `length` bytes have come that equal `key`; bytes beyond them stay in
 * `input` for the next key. */
static int expect_key(const unsigned char* key, size_t length, unsigned char* input, size_t* held) {
  size_t matched = 0;
  while (matched < length) {
    if (*held == 0) {
      const ssize_t got = read(STDIN_FILENO, input, kInputBytes);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return -1;
      *held = (size_t)got;
    }
    size_t take = length - matched < *held ? length - matched : *held;
    if (memcmp(input, key + matched, take) != 0) return -1;
    matched += take;
    memmove(input, input + take, *held - take);
    *held -= take;
  }
  return 0;
}

static int play(const char* script_path, const char* file_path) {
  const int file = open(file_path, O_RDONLY);
  struct stat file_stat;
  unsigned char block[kBlockBytes];
  if (file < 0 || fstat(file, &file_stat) != 0 || pread(file, block, sizeof block, 0) < 0) {
    perror(file_path);
    return 1;
  }
  const int script_file = open(script_path, O_RDONLY);
  struct stat script_stat;
  if (script_file < 0 || fstat(script_file, &script_stat) != 0) {
    perror(script_path);
    return 1;
  }
  const size_t script_size = (size_t)script_stat.st_size;
  const unsigned char* script = mmap(NULL, script_size, PROT_READ, MAP_PRIVATE, script_file, 0);
  if (script == MAP_FAILED) {
    perror(script_path);
    return 1;
  }
  struct termios saved, raw;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    perror("tcgetattr");
    return 1;
  }
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  static unsigned char input[kInputBytes];
  size_t held = 0;
  int status = 0;
  for (size_t at = 0; at + 8 <= script_size;) {
    const size_t key_length = read_u32(script + at), output_length = read_u32(script + at + 4);
    const unsigned char* key = script + at + 8;
    if (expect_key(key, key_length, input, &held) != 0) {
      status = 3;
      break;
    }
    if (write_all(key + key_length, output_length) != 0) {
      status = 1;
      break;
    }
    at += 8 + key_length + output_length;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return status;
}

static int find(const char* file_path, const char* pattern) {
  const size_t pattern_length = strlen(pattern);
  const int file = open(file_path, O_RDONLY);
  if (file < 0 || pattern_length == 0) {
    perror(file_path);
    return 1;
  }
  const size_t carry = pattern_length - 1;
  unsigned char* buffer = malloc(carry + kChunkBytes);
  if (buffer == NULL) return 1;
  size_t held = 0;
  long long offset = 0; /* the file position of buffer[0] */
  for (;;) {
    const ssize_t got = pread(file, buffer + held, kChunkBytes, offset + (long long)held);
    if (got < 0) {
      perror(file_path);
      return 1;
    }
    if (got == 0) break;
    held += (size_t)got;
    const unsigned char* match = memmem(buffer, held, pattern, pattern_length);
    if (match != NULL) {
      printf("%lld\n", offset + (long long)(match - buffer) + 1);
      return 0;
    }
    const size_t kept = held < carry ? held : carry;
    memmove(buffer, buffer + held - kept, kept);
    offset += (long long)(held - kept);
    held = kept;
  }
  printf("0\n");
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "play") == 0) return play(argv[2], argv[3]);
  if (argc == 4 && strcmp(argv[1], "find") == 0) return find(argv[2], argv[3]);
  fprintf(stderr, "usage: %s play SCRIPT FILE | find FILE PATTERN\n", argv[0]);
  return 2;
}
