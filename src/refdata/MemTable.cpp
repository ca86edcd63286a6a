#include "refdata/MemTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cctype>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "platform/Text.h"

namespace skyloom {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A number field's text. The common form, an optional minus and at most 15 digits with an optional point
// between them, is worked out here: the digits make an exact integer and dividing it by an exact power of ten
// rounds once, so the result is the nearest double, the same as the full parser's. Any other form goes to that.
std::optional<double> ParseNumber(std::string_view s) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  std::uint64_t digits = 0;
  int count = 0, before = 0, after = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      (point ? after : before) += 1;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return ParseDecimal(s);
    }
  }
  if (before == 0 || (point && after == 0) || count > 15) return ParseDecimal(s);
  const double value = static_cast<double>(digits) / kPowers[after];
  return negative ? -value : value;
}

// The first eight bytes of a key as one number, most significant first; a shorter key pads with zero bytes.
std::uint64_t KeyHead(std::string_view key) {
  if (key.size() >= 8) {
    std::uint64_t v;
    std::memcpy(&v, key.data(), 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return head;
}

// Rows in the order of their keys; equal keys keep their row order. The first eight bytes of each key,
// compared as one number, settle most of the order: the rows are sorted on them by a stable byte-wise radix
// sort (bytes that every key shares are skipped), and only runs of equal heads are then ordered by their
// whole texts.
template <typename KeyOfRow>
std::vector<int> SortedRows(int rowCount, const KeyOfRow& keyOfRow) {
  struct Entry {
    std::uint64_t head;
    int row;
  };
  const std::size_t n = static_cast<std::size_t>(std::max(rowCount, 0));
  std::vector<Entry> entries(n), scratch(n);
  std::vector<std::array<std::uint32_t, 256>> counts(8);
  for (auto& c : counts) c.fill(0);
  for (std::size_t r = 0; r < n; ++r) {
    const std::uint64_t head = KeyHead(keyOfRow(static_cast<int>(r)));
    entries[r] = {head, static_cast<int>(r)};
    for (int b = 0; b < 8; ++b) ++counts[static_cast<std::size_t>(b)][(head >> (8 * b)) & 0xFF];
  }
  for (int b = 0; b < 8; ++b) {
    auto& c = counts[static_cast<std::size_t>(b)];
    if (n == 0 || c[(entries[0].head >> (8 * b)) & 0xFF] == n) continue;  // the same byte in every key
    std::uint32_t at = 0;
    for (auto& slot : c) {
      const std::uint32_t k = slot;
      slot = at;
      at += k;
    }
    for (const Entry& e : entries) scratch[c[(e.head >> (8 * b)) & 0xFF]++] = e;
    entries.swap(scratch);
  }
  // Equal heads: the whole texts decide; the stable sort keeps row order among equal texts.
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    bool same = true;
    const std::string_view first = keyOfRow(entries[i].row);
    for (; j < n && entries[j].head == entries[i].head; ++j) same = same && keyOfRow(entries[j].row) == first;
    if (!same) {
      std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.begin() + static_cast<std::ptrdiff_t>(j),
                       [&keyOfRow](const Entry& x, const Entry& y) { return keyOfRow(x.row) < keyOfRow(y.row); });
    }
    i = j;
  }
  std::vector<int> order;
  order.reserve(n);
  for (const auto& e : entries) order.push_back(e.row);
  return order;
}

}  // namespace

MemTable::MemTable(std::vector<FieldDef> fields) : fields_(std::move(fields)) {}

int MemTable::FieldIndex(std::string_view name) const {
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (SameName(fields_[f].name, name)) return static_cast<int>(f);
  }
  return -1;
}

int MemTable::RequireField(std::string_view name) const {
  const int f = FieldIndex(name);
  if (f < 0) throw std::out_of_range("no field " + std::string(name));
  return f;
}

bool MemTable::AppendRow(const std::vector<std::string>& values) {
  std::vector<std::string_view> views(values.begin(), values.end());
  return AppendChecked(views);
}

bool MemTable::AppendRow(const std::vector<std::string_view>& values) { return AppendChecked(values); }

std::string_view MemTable::KeepText(std::string&& text, std::size_t otherBytes) {
  // Offsets are 32-bit; files are read with a cap far below that.
  if (arena_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("table text beyond 4 GB");
  }
  std::size_t at = 0;
  if (arena_.empty()) {
    arena_ = std::move(text);
  } else {
    at = arena_.size();
    arena_.append(text);
  }
  arena_.reserve(arena_.size() + otherBytes);
  return std::string_view(arena_).substr(at);
}

bool MemTable::HoldsText(std::string_view text) const {
  const auto begin = reinterpret_cast<std::uintptr_t>(arena_.data());
  const auto at = reinterpret_cast<std::uintptr_t>(text.data());
  return at >= begin && at + text.size() <= begin + arena_.size();
}

bool MemTable::AppendChecked(const std::vector<std::string_view>& values) {
  if (values.size() != fields_.size()) return false;
  const std::size_t first = numbers_.size();
  numbers_.resize(first + fields_.size(), 0.0);
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (fields_[f].type != FieldType::Float) continue;
    const auto trimmed = TrimView(values[f]);
    if (trimmed.empty()) continue;
    const auto value = ParseNumber(trimmed);
    if (!value) {
      numbers_.resize(first);
      return false;
    }
    numbers_[first + f] = *value;
  }
  // Values that already lie in the text store (a kept file) are referred to where they are; only the others
  // are copied in.
  std::size_t bytes = 0;
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (!HoldsText(values[f])) bytes += values[f].size();
  }
  // Offsets are 32-bit; a reference table is nowhere near 4 GB.
  if (arena_.size() + bytes > std::numeric_limits<std::uint32_t>::max()) {
    numbers_.resize(first);
    return false;
  }
  DropIndexKeys();
  auto cut = [this](std::size_t f, std::string_view v) {
    const auto& def = fields_[f];
    if (def.type == FieldType::String && def.size > 0 && v.size() > static_cast<std::size_t>(def.size)) {
      v = v.substr(0, static_cast<std::size_t>(def.size));
    }
    return v;
  };
  // Places in the store first: copying the others in may move it, after which it can no longer be told which
  // values lay in it. A cell still to be copied is marked by a length no value in the store can have.
  constexpr std::uint32_t kToCopy = std::numeric_limits<std::uint32_t>::max();
  const std::size_t firstCell = cells_.size();
  cells_.resize(firstCell + fields_.size(), Cell{0, kToCopy});
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (!HoldsText(values[f])) continue;
    const std::string_view v = cut(f, values[f]);
    cells_[firstCell + f] = {static_cast<std::uint32_t>(v.data() - arena_.data()), static_cast<std::uint32_t>(v.size())};
  }
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    if (cells_[firstCell + f].length != kToCopy) continue;
    const std::string_view v = cut(f, values[f]);
    cells_[firstCell + f] = {static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(v.size())};
    arena_.append(v);
  }
  ++rowCount_;
  return true;
}

void MemTable::Reserve(int rows, std::size_t textBytes) {
  if (rows < 0) return;
  const std::size_t cells = static_cast<std::size_t>(rows) * fields_.size();
  cells_.reserve(cells_.size() + cells);
  numbers_.reserve(numbers_.size() + cells);
  arena_.reserve(arena_.size() + textBytes);
}

void MemTable::DropIndexKeys() {
  for (auto& index : indexes_) {
    if (index.keys.empty()) continue;
    index.keys.clear();
    index.rows.clear();
    index.upper.clear();
  }
}

void MemTable::Clear() {
  arena_.clear();
  cells_.clear();
  numbers_.clear();
  rowCount_ = 0;
  DropIndexKeys();
}

std::string_view MemTable::Text(int row, std::string_view fieldName) const { return Text(row, RequireField(fieldName)); }

double MemTable::Float(int row, std::string_view fieldName) const { return Float(row, RequireField(fieldName)); }

void MemTable::AddIndex(const std::string& name, std::string_view fieldName, bool caseInsensitive) {
  Index index;
  index.name = name;
  index.field = RequireField(fieldName);
  index.caseInsensitive = caseInsensitive;
  indexes_.push_back(std::move(index));
}

bool MemTable::HasIndex(std::string_view name) const { return FindIndex(name) != nullptr; }

const MemTable::Index* MemTable::FindIndex(std::string_view name) const {
  for (const auto& index : indexes_) {
    if (SameName(index.name, name)) return &index;
  }
  return nullptr;
}

void MemTable::RebuildIndexes() {
  for (auto& index : indexes_) {
    index.upper.clear();
    std::vector<Cell> keyOfRow;
    keyOfRow.reserve(static_cast<std::size_t>(rowCount_));
    const std::string* base = &arena_;
    if (index.caseInsensitive) {
      std::size_t bytes = 0;
      for (int r = 0; r < rowCount_; ++r) bytes += cells_[Slot(r, index.field)].length;
      index.upper.resize(bytes);
      // Through plain pointers: stores into the text could otherwise alias the string's own pointer.
      char* const out = index.upper.data();
      const char* const in = arena_.data();
      std::size_t at = 0;
      for (int r = 0; r < rowCount_; ++r) {
        const Cell& cell = cells_[Slot(r, index.field)];
        keyOfRow.push_back({static_cast<std::uint32_t>(at), cell.length});
        const unsigned char* text = reinterpret_cast<const unsigned char*>(in + cell.offset);
        char* to = out + at;
        const std::uint32_t length = cell.length;
        // Without a branch: the letters of a name are no pattern a predictor could learn.
        for (std::uint32_t k = 0; k < length; ++k) {
          const unsigned c = text[k];
          to[k] = static_cast<char>(c - ((c - 'a' < 26u) ? 32u : 0u));
        }
        at += length;
      }
      base = &index.upper;
    } else {
      for (int r = 0; r < rowCount_; ++r) keyOfRow.push_back(cells_[Slot(r, index.field)]);
    }
    auto key = [&](int r) {
      const Cell& c = keyOfRow[static_cast<std::size_t>(r)];
      return std::string_view(base->data() + c.offset, c.length);
    };
    index.rows = SortedRows(rowCount_, key);
    index.keys.clear();
    index.keys.reserve(index.rows.size());
    for (int r : index.rows) index.keys.push_back(keyOfRow[static_cast<std::size_t>(r)]);
  }
}

std::size_t MemTable::LowerBound(const Index& index, std::string_view key) const {
  std::size_t lo = 0, hi = index.keys.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Key(index, mid) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

std::optional<int> MemTable::FindKey(std::string_view indexName, std::string_view key) const {
  const Index* index = FindIndex(indexName);
  if (!index) throw std::out_of_range("no index " + std::string(indexName));
  const std::string wanted = index->caseInsensitive ? ToUpper(key) : std::string(key);
  for (std::size_t i = LowerBound(*index, wanted); i < index->keys.size() && Key(*index, i) == wanted; ++i) {
    if (Passes(index->rows[i])) return index->rows[i];
  }
  return std::nullopt;
}

std::optional<int> MemTable::FindPrefix(std::string_view indexName, std::string_view prefix) const {
  const Index* index = FindIndex(indexName);
  if (!index) throw std::out_of_range("no index " + std::string(indexName));
  const std::string wanted = index->caseInsensitive ? ToUpper(prefix) : std::string(prefix);
  // Only the run of keys that begin with the prefix is walked, so a filter costs no more than its matches.
  for (std::size_t i = LowerBound(*index, wanted);
       i < index->keys.size() && Key(*index, i).substr(0, wanted.size()) == wanted; ++i) {
    if (Passes(index->rows[i])) return index->rows[i];
  }
  return std::nullopt;
}

std::vector<int> MemTable::RowsInOrder(std::string_view indexName) const {
  const Index* index = FindIndex(indexName);
  if (!index) throw std::out_of_range("no index " + std::string(indexName));
  std::vector<int> rows;
  rows.reserve(index->rows.size());
  for (int r : index->rows) {
    if (Passes(r)) rows.push_back(r);
  }
  return rows;
}

MemTable MemTable::CopyRows() const {
  MemTable copy(fields_);
  copy.arena_ = arena_;
  copy.cells_ = cells_;
  copy.numbers_ = numbers_;
  copy.rowCount_ = rowCount_;
  return copy;
}

MemTable MemTable::SortedCopy(std::string_view fieldName, bool caseInsensitive) const {
  const int field = RequireField(fieldName);
  // A built exact index on the same field already holds this order (the same stable sort). Case-insensitive
  // orders are sorted anew: the index folds only ASCII letters, the copy the locale's.
  const Index* built = nullptr;
  for (const auto& index : indexes_) {
    if (!caseInsensitive && index.field == field && !index.caseInsensitive &&
        index.rows.size() == static_cast<std::size_t>(rowCount_)) {
      built = &index;
      break;
    }
  }
  std::vector<int> sorted;
  if (!built) {
    std::vector<std::string> upper;
    if (caseInsensitive) {
      upper.reserve(static_cast<std::size_t>(rowCount_));
      for (int r = 0; r < rowCount_; ++r) upper.push_back(ToUpper(Text(r, field)));
    }
    auto key = [&](int r) {
      return caseInsensitive ? std::string_view(upper[static_cast<std::size_t>(r)]) : Text(r, field);
    };
    sorted = SortedRows(rowCount_, key);
  }
  // The texts stay where they are in the copied arena; only the cells change order.
  MemTable copy(fields_);
  copy.arena_ = arena_;
  copy.cells_.reserve(cells_.size());
  copy.numbers_.reserve(numbers_.size());
  for (int r : built ? built->rows : sorted) {
    const std::size_t from = Slot(r, 0);
    copy.cells_.insert(copy.cells_.end(), cells_.begin() + from, cells_.begin() + from + fields_.size());
    copy.numbers_.insert(copy.numbers_.end(), numbers_.begin() + from, numbers_.begin() + from + fields_.size());
  }
  copy.rowCount_ = rowCount_;
  return copy;
}

}  // namespace skyloom
