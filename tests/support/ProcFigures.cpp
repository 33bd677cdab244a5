/*
 * Reads a process's or the system's figures from /proc text files on each call, keeping no state.
 * CpuNs and ThreadCpuNs both walk /proc/<pid>/task through ForEachThread and add up the first
 * schedstat number per thread. LargestSendQueue scans both TCP tables, parsing hex ports and queue
 * sizes.
 */
#include "tests/support/ProcFigures.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "tests/support/Files.h"

int64_t CpuTicks(pid_t pid) {
  const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name may hold spaces; fields are counted after its ")".
  const auto close = text.rfind(')');
  // No ")" means the stat text could not be read, for example when the process is gone.
  if (close == std::string::npos) return -1;
  // The + 2 skips ") ", so the stream starts at field 3, the state.
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  int64_t utime = 0, stime = 0;
  // Fields are counted from 3 and reading stops after 15. Fields 14 and 15 are utime and stime.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

namespace {

// Each thread's folder under /proc/<pid>/task, at most 1000; false when the
// process is gone.
bool ForEachThread(pid_t pid, const std::function<void(const std::string& folder)>& thread) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  int count = 0;
  while (dirent* e = readdir(d)) {
    // Skips "." and "..". Folders past the thousandth are read from the directory but not visited.
    if (e->d_name[0] == '.' || ++count > 1000) continue;
    thread(dir + "/" + e->d_name);
  }
  closedir(d);
  return true;
}

int64_t RunNs(const std::string& folder) {
  std::ifstream in(folder + "/schedstat");
  int64_t ns = 0;
  // Gives 0 when the thread has ended or its file is unreadable, so a vanishing thread only lowers
  // the sum.
  return in >> ns ? ns : 0;
}

}  // namespace

int64_t CpuNs(pid_t pid) {
  int64_t sum = 0;
  // -1 only when the task folder cannot be opened. A process with unreadable threads still gives a
  // sum.
  return ForEachThread(pid, [&](const std::string& folder) { sum += RunNs(folder); }) ? sum : -1;
}

std::map<std::string, int64_t> ThreadCpuNs(pid_t pid) {
  std::map<std::string, int64_t> times;
  ForEachThread(pid, [&](const std::string& folder) {
    std::string name;
    std::ifstream(folder + "/comm") >> name;
    // Threads with the same comm name add into one entry. An unreadable name counts under "?".
    times[name.empty() ? "?" : name] += RunNs(folder);
  });
  return times;
}

int64_t StatusFigure(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
  return -1;
}

int64_t ContextSwitches(pid_t pid) {
  return StatusFigure(pid, "voluntary_ctxt_switches") + StatusFigure(pid, "nonvoluntary_ctxt_switches");
}

namespace {

// The port of a "HEXADDRESS:HEXPORT" field; none without a colon.
std::optional<unsigned long> PortOf(const std::string& field) {
  const auto colon = field.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  // For example, "0100007F:1F90" gives port 0x1F90 = 8080.
  return std::stoul(field.substr(colon + 1), nullptr, 16);
}

}  // namespace

int64_t LargestSendQueue(uint16_t port, uint16_t remotePort) {
  int64_t largest = -1;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    if (!std::getline(in, line)) continue;  // the heading
    // Any table with a heading lifts the result to 0, so -1 remains only when neither table could
    // be read.
    largest = std::max<int64_t>(largest, 0);
    // "sl local_address rem_address st tx_queue:rx_queue ...", in hex.
    for (int row = 0; row < 100000 && std::getline(in, line); ++row) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues;
      // Lines with fewer than five fields are skipped.
      if (!(fields >> slot >> local >> remote >> state >> queues)) continue;
      // A field without a colon gives no port, and an empty optional never equals a port.
      if (PortOf(local) != port) continue;
      if (remotePort != 0 && PortOf(remote) != remotePort) continue;
      // tx_queue is the hex before the colon, so "00000400:00000000" gives 1024.
      largest = std::max<int64_t>(largest, std::stoll(queues.substr(0, queues.find(':')), nullptr, 16));
    }
  }
  return largest;
}
