// model/one_of.h - membership of a value in a short list or a closed range.
#ifndef QUORVEX_MODEL_ONE_OF_H
#define QUORVEX_MODEL_ONE_OF_H

#include <initializer_list>

namespace qv {

inline bool IsOneOf(int v, std::initializer_list<int> values) {
  for (int c : values)
    if (v == c) return true;
  return false;
}

inline bool IsWithin(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace qv

#endif  // QUORVEX_MODEL_ONE_OF_H
