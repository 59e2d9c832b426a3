#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qmtest {

// While one lives, a rename in this process for which the rule holds fails
// with EIO, as on a file system that reports an I/O error or turns
// read-only; every other rename goes through. Both calls a rename can take
// (renameat2, then rename where the file system lacks it) are caught, so a
// program's own file renames fail as the rule says.
class FailingRenames
{
public:
    using Rule = std::function<bool(const std::string &from, const std::string &to)>;

    explicit FailingRenames(Rule rule);
    ~FailingRenames();
    FailingRenames(const FailingRenames &) = delete;
    FailingRenames &operator=(const FailingRenames &) = delete;

    // The renames made to fail, "FROM -> TO", in order.
    std::vector<std::string> failed() const;
};

}  // namespace qmtest
