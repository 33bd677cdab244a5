#pragma once
// A running process's figures from /proc, for the load tool and the abuse test.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

// utime + stime of the whole process, in clock ticks (sysconf(_SC_CLK_TCK)).
int64_t CpuTicks(pid_t pid);
// Time on the CPU of every thread, in nanoseconds (finer than clock ticks).
int64_t CpuNs(pid_t pid);
// The same by thread name (/proc/<pid>/task/*/comm), threads of one name
// added up; empty when the process is gone.
std::map<std::string, int64_t> ThreadCpuNs(pid_t pid);
// A "Name:   N kB" or "Name:   N" figure of /proc/<pid>/status, -1 if absent.
int64_t StatusFigure(pid_t pid, const std::string& name);
// Voluntary plus involuntary context switches of the main thread: its wake-ups.
int64_t ContextSwitches(pid_t pid);
// The largest kernel send queue (tx_queue in /proc/net/tcp and tcp6: bytes
// written and not yet acknowledged) among TCP sockets whose local port is
// `port`, which for a server are the connections it accepted; with
// remotePort (not 0), only the one to that peer port. -1 when neither table
// can be read.
int64_t LargestSendQueue(uint16_t port, uint16_t remotePort = 0);
