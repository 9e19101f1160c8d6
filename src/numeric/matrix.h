// Column-major matrix views with indices from 1.
//
// TOVRIN keeps every matrix in caller-owned storage of fixed capacity,
// column by column: element (i, j) of a matrix with row capacity ld lies at
// position (j - 1) * ld + (i - 1).  These views add nothing but that index
// arithmetic, so code can be read against the algorithms, which count from 1.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace tovrin {

// A view of a matrix held elsewhere: its storage, its row capacity and,
// where a routine passes a matrix on, the rows and columns in use.
template <typename T>
struct MatrixView {
  T* data = nullptr;
  int ld = 0;    // row capacity (leading dimension)
  int rows = 0;  // rows in use
  int cols = 0;  // columns in use

  T& operator()(int i, int j) const {
    return data[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)];
  }
  // Pointer to the start of column j (element (1, j)).
  T* col(int j) const { return data + static_cast<std::ptrdiff_t>(j - 1) * ld; }

  // A writable view reads as a read-only one.
  operator MatrixView<const T>() const
    requires(!std::is_const_v<T>)
  {
    return {data, ld, rows, cols};
  }
};

template <typename T>
struct VectorView {
  T* data = nullptr;
  T& operator()(int i) const { return data[i - 1]; }
};

using FMatrix = MatrixView<float>;
using CFMatrix = MatrixView<const float>;
using FVector = VectorView<float>;
using IVector = VectorView<int>;

// A matrix that owns its fixed-capacity storage (rows x cols, column-major).
// Like a plain array, it is zero only when asked for (`FixedMatrix<...> m{}`
// or inside storage from make_zeroed), so that large work areas can be
// obtained without writing every element.
template <typename T, int Rows, int Cols>
struct FixedMatrix {
  static constexpr int kRows = Rows;
  static constexpr int kCols = Cols;
  T data[static_cast<std::size_t>(Rows) * Cols];

  T& operator()(int i, int j) { return data[static_cast<std::size_t>(j - 1) * Rows + (i - 1)]; }
  const T& operator()(int i, int j) const {
    return data[static_cast<std::size_t>(j - 1) * Rows + (i - 1)];
  }
  MatrixView<T> view() { return {data, Rows}; }
  MatrixView<const T> view() const { return {data, Rows}; }
  // The first `rows` x `cols` of the matrix.
  MatrixView<T> view(int rows, int cols) { return {data, Rows, rows, cols}; }
  MatrixView<const T> view(int rows, int cols) const { return {data, Rows, rows, cols}; }
};

// Fixed-capacity work storage obtained zeroed from the system.  Storage of
// this size comes as fresh zero pages, and pages a run never uses are never
// touched, whereas a zero-initialising constructor would write them all.
template <typename T>
struct FreeStorage {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using ZeroedPtr = std::unique_ptr<T, FreeStorage<T>>;

template <typename T>
ZeroedPtr<T> make_zeroed() {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "zeroed storage holds plain arrays only");
  void* p = std::calloc(1, sizeof(T));
  if (p == nullptr) throw std::bad_alloc();
  return ZeroedPtr<T>(static_cast<T*>(p));  // calloc creates the (implicit-lifetime) object
}

}  // namespace tovrin
