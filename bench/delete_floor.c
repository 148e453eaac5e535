/* The least work that emptying a folder with a log line per entry takes: a walk relative to
 * open folders that unlinks every entry and, for each, appends the cleaner's time-stamped line
 * to a log file opened anew for that line (non-blocking, checked with fstat, written, closed).
 * No window, no checks beyond these, one handle per level.
 *
 *   delete_floor FOLDER/ LOGFILE
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* log_name;
static char path[65536];

static void log_line(const char* message, size_t path_length) {
  static time_t last = -1;
  static char stamp[128];
  static size_t stamp_length;
  time_t now = time(NULL);
  if (now != last) {
    struct tm local;
    localtime_r(&now, &local);
    stamp_length = strftime(stamp, sizeof stamp, "%x %X", &local);
    last = now;
  }
  char line[sizeof path + 256];
  size_t n = 0;
  memcpy(line, stamp, stamp_length);
  n += stamp_length;
  line[n++] = ' ';
  size_t m = strlen(message);
  memcpy(line + n, message, m);
  n += m;
  memcpy(line + n, path, path_length);
  n += path_length;
  line[n++] = '\r';
  line[n++] = '\n';
  int fd = open(log_name, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) exit(2);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) exit(2);
  if (write(fd, line, n) != (ssize_t)n) exit(2);
  close(fd);
}

/* Empties the folder open as fd whose text (ending with "/") fills path[0, length). */
static void empty(int fd, size_t length) {
  DIR* dir = fdopendir(fd);
  if (!dir) exit(3);
  struct dirent* d;
  while ((d = readdir(dir)) != NULL) {
    if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
    size_t name_length = strlen(d->d_name);
    if (length + name_length + 2 >= sizeof path) exit(4);
    memcpy(path + length, d->d_name, name_length);
    if (d->d_type == DT_DIR) {
      path[length + name_length] = '/';
      log_line("Sletter mappen ", length + name_length + 1);
      int sub = openat(fd, d->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) exit(3);
      empty(sub, length + name_length + 1);
      if (unlinkat(fd, d->d_name, AT_REMOVEDIR) != 0) exit(5);
    } else {
      log_line("Sletter ", length + name_length);
      if (unlinkat(fd, d->d_name, 0) != 0) exit(5);
    }
  }
  closedir(dir);
}

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  setlocale(LC_TIME, "");
  log_name = argv[2];
  size_t length = strlen(argv[1]);
  if (length + 2 >= sizeof path) return 4;
  memcpy(path, argv[1], length);
  if (length == 0 || path[length - 1] != '/') path[length++] = '/';
  int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 3;
  log_line("Sletter mappen ", length);
  empty(fd, length);
  return 0;
}
