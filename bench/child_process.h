#pragma once
// Runs a program as a child (argument list, no shell), collecting its output and peak memory.
#include <string>
#include <vector>

namespace bench {

struct Child {
  std::string out, err;
  long max_rss_kb = 0;
  int status = -1;  // raw wait status
  bool started = false;
  bool exited_ok() const;
};

Child run(const std::vector<std::string>& args);

}  // namespace bench
