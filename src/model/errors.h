// model/errors.h - the three kinds of failure a command can end with.
#ifndef QUORVEX_MODEL_ERRORS_H
#define QUORVEX_MODEL_ERRORS_H

#include <stdexcept>
#include <string>

namespace qv {

// A list access past its fixed capacity. The command that ran it stops and the
// user sees the message; nothing has been written past the capacity.
class CapacityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A floating-point fault (ln of 0, a zero normaliser, a phase at re = 0)
// detected where it arises, so that no NaN or infinity reaches a series.
class ComputationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read, parsed or written.
class IoError : public std::runtime_error {
 public:
  IoError(std::string file, std::string reason)
      : std::runtime_error(file + ": " + reason), file_(std::move(file)), reason_(std::move(reason)) {}
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

}  // namespace qv

#endif  // QUORVEX_MODEL_ERRORS_H
