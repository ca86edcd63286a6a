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

// The same for a key that has at least eight readable bytes from its start (in its text or after it): one load,
// the bytes past the key masked off.
std::uint64_t KeyHeadReadable(const char* key, std::size_t length) {
  std::uint64_t v;
  std::memcpy(&v, key, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return length >= 8 ? v : length == 0 ? 0 : v & ~(~std::uint64_t{0} >> (8 * length));
}

struct HeadEntry {
  std::uint64_t head;  // KeyHead of the row's key
  int row;
};

// Rows in the order of their keys; equal keys keep their row order. `entries` holds each row with the first
// eight bytes of its key as one number (in row order); these settle most of the order: the rows are sorted on
// them by a stable radix sort in digits of 11 bits (digits that every key shares are skipped), and only runs of
// equal heads are then ordered by their whole texts.
template <typename KeyOfRow>
std::vector<int> SortedRows(std::vector<HeadEntry> entries, const KeyOfRow& keyOfRow) {
  constexpr int kBits = 11, kDigits = (64 + kBits - 1) / kBits;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  const std::size_t n = entries.size();
  std::vector<HeadEntry> scratch(n);
  std::vector<std::uint32_t> counts(kDigits * kBuckets, 0);
  auto digit = [](std::uint64_t head, int d) { return static_cast<std::size_t>((head >> (kBits * d)) & (kBuckets - 1)); };
  for (const HeadEntry& e : entries) {
    for (int d = 0; d < kDigits; ++d) ++counts[static_cast<std::size_t>(d) * kBuckets + digit(e.head, d)];
  }
  for (int d = 0; d < kDigits; ++d) {
    std::uint32_t* c = counts.data() + static_cast<std::size_t>(d) * kBuckets;
    if (n == 0 || c[digit(entries[0].head, d)] == n) continue;  // the same digit in every key
    std::uint32_t at = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      const std::uint32_t k = c[b];
      c[b] = at;
      at += k;
    }
    for (const HeadEntry& e : entries) scratch[c[digit(e.head, d)]++] = e;
    entries.swap(scratch);
  }
  // Equal heads: the whole texts decide; the stable sort keeps row order among equal texts.
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    if (j < n && entries[j].head == entries[i].head) {
      bool same = true;
      const std::string_view first = keyOfRow(entries[i].row);
      for (; j < n && entries[j].head == entries[i].head; ++j) same = same && keyOfRow(entries[j].row) == first;
      if (!same) {
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.begin() + static_cast<std::ptrdiff_t>(j),
                         [&keyOfRow](const HeadEntry& x, const HeadEntry& y) { return keyOfRow(x.row) < keyOfRow(y.row); });
      }
    }
    i = j;
  }
  std::vector<int> order;
  order.reserve(n);
  for (const auto& e : entries) order.push_back(e.row);
  return order;
}

// The same for keys given by row only.
template <typename KeyOfRow>
std::vector<int> SortedRows(int rowCount, const KeyOfRow& keyOfRow) {
  std::vector<HeadEntry> entries(static_cast<std::size_t>(std::max(rowCount, 0)));
  for (std::size_t r = 0; r < entries.size(); ++r) entries[r] = {KeyHead(keyOfRow(static_cast<int>(r))), static_cast<int>(r)};
  return SortedRows(std::move(entries), keyOfRow);
}

}  // namespace

MemTable::MemTable(std::vector<FieldDef> fields) : fields_(std::move(fields)) {
  for (const auto& field : fields_) {
    numberColumn_.push_back(field.type == FieldType::Float ? static_cast<int>(numberColumns_++) : -1);
  }
}

std::string& MemTable::ArenaToWrite() {
  if (!arena_) {
    arena_ = std::make_shared<std::string>();
  } else if (arena_.use_count() > 1) {
    arena_ = std::make_shared<std::string>(*arena_);
  }
  return *arena_;
}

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
  if ((arena_ ? arena_->size() : 0) + text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("table text beyond 4 GB");
  }
  std::string& arena = ArenaToWrite();
  std::size_t at = 0;
  if (arena.empty()) {
    arena = std::move(text);
  } else {
    at = arena.size();
    arena.append(text);
  }
  arena.reserve(arena.size() + otherBytes);
  return std::string_view(arena).substr(at);
}

bool MemTable::HoldsText(std::string_view text) const {
  if (!arena_) return false;
  const auto begin = reinterpret_cast<std::uintptr_t>(arena_->data());
  const auto at = reinterpret_cast<std::uintptr_t>(text.data());
  return at >= begin && at + text.size() <= begin + arena_->size();
}

bool MemTable::AppendChecked(const std::vector<std::string_view>& values) {
  const std::size_t fieldCount = fields_.size();
  if (values.size() != fieldCount) return false;
  const std::size_t first = numbers_.size();
  if (numberColumns_ > 0) {
    numbers_.resize(first + numberColumns_, 0.0);
    for (std::size_t f = 0; f < fieldCount; ++f) {
      if (numberColumn_[f] < 0) continue;
      const auto trimmed = TrimView(values[f]);
      if (trimmed.empty()) continue;
      const auto value = ParseNumber(trimmed);
      if (!value) {
        numbers_.resize(first);
        return false;
      }
      numbers_[first + static_cast<std::size_t>(numberColumn_[f])] = *value;
    }
  }
  // Values that already lie in the text store (a kept file) are referred to where they are; only the others
  // are copied in. Their places are taken first, against the store as it is: copying the others in may move
  // it (or copy it, while other tables share it). A cell still to be copied is marked by an offset no value in
  // the store can have.
  constexpr std::uint32_t kToCopy = std::numeric_limits<std::uint32_t>::max();
  const auto base = reinterpret_cast<std::uintptr_t>(arena_ ? arena_->data() : nullptr);
  const std::size_t stored = arena_ ? arena_->size() : 0;
  const std::size_t firstCell = cells_.size();
  cells_.resize(firstCell + fieldCount);
  Cell* const cells = cells_.data() + firstCell;
  std::size_t bytes = 0;
  bool anyToCopy = false;
  for (std::size_t f = 0; f < fieldCount; ++f) {
    std::string_view v = values[f];
    const auto at = reinterpret_cast<std::uintptr_t>(v.data());
    const bool held = base != 0 && at >= base && at + v.size() <= base + stored;
    const auto& def = fields_[f];
    if (def.size > 0 && def.type == FieldType::String && v.size() > static_cast<std::size_t>(def.size)) {
      v = v.substr(0, static_cast<std::size_t>(def.size));
    }
    cells[f] = {held ? static_cast<std::uint32_t>(at - base) : kToCopy, static_cast<std::uint32_t>(v.size())};
    if (!held) {
      bytes += v.size();
      anyToCopy = true;
    }
  }
  // Offsets are 32-bit; a reference table is nowhere near 4 GB.
  if (stored + bytes > std::numeric_limits<std::uint32_t>::max()) {
    numbers_.resize(first);
    cells_.resize(firstCell);
    return false;
  }
  DropIndexKeys();
  if (anyToCopy) {
    std::string& arena = ArenaToWrite();
    for (std::size_t f = 0; f < fieldCount; ++f) {
      if (cells[f].offset != kToCopy) continue;
      cells[f].offset = static_cast<std::uint32_t>(arena.size());
      arena.append(values[f].data(), cells[f].length);
    }
  }
  ++rowCount_;
  return true;
}

void MemTable::Reserve(int rows, std::size_t textBytes) {
  if (rows < 0) return;
  cells_.reserve(cells_.size() + static_cast<std::size_t>(rows) * fields_.size());
  numbers_.reserve(numbers_.size() + static_cast<std::size_t>(rows) * numberColumns_);
  if (textBytes > 0) {
    std::string& arena = ArenaToWrite();
    arena.reserve(arena.size() + textBytes);
  }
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
  // A copy sharing the text keeps it.
  arena_ = std::make_shared<std::string>();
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
    // Each key's head is taken while its bytes are at hand, not in a second walk over the texts.
    std::vector<HeadEntry> heads(static_cast<std::size_t>(rowCount_));
    const std::string* base = arena_.get();
    if (index.caseInsensitive) {
      std::size_t bytes = 0;
      for (int r = 0; r < rowCount_; ++r) bytes += cells_[Slot(r, index.field)].length;
      // Eight bytes more than the keys: every key's head is then one load.
      index.upper.resize(bytes + 8);
      // Through plain pointers: stores into the text could otherwise alias the string's own pointer.
      char* const out = index.upper.data();
      const char* const in = arena_->data();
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
        heads[static_cast<std::size_t>(r)] = {KeyHeadReadable(to, length), r};
        at += length;
      }
      base = &index.upper;
    } else {
      const char* const in = arena_->data();
      const std::size_t size = arena_->size();
      for (int r = 0; r < rowCount_; ++r) {
        const Cell& cell = cells_[Slot(r, index.field)];
        keyOfRow.push_back(cell);
        const std::uint64_t head = std::size_t{cell.offset} + 8 <= size ? KeyHeadReadable(in + cell.offset, cell.length)
                                                                        : KeyHead({in + cell.offset, cell.length});
        heads[static_cast<std::size_t>(r)] = {head, r};
      }
    }
    auto key = [&](int r) {
      const Cell& c = keyOfRow[static_cast<std::size_t>(r)];
      return std::string_view(base->data() + c.offset, c.length);
    };
    index.rows = SortedRows(std::move(heads), key);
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
  // The texts stay where they are in the shared arena; only the cells change order.
  MemTable copy(fields_);
  copy.arena_ = arena_;
  copy.cells_.reserve(cells_.size());
  copy.numbers_.reserve(numbers_.size());
  for (int r : built ? built->rows : sorted) {
    const std::size_t from = Slot(r, 0);
    copy.cells_.insert(copy.cells_.end(), cells_.begin() + from, cells_.begin() + from + fields_.size());
    const auto numbersFrom = numbers_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * numberColumns_);
    copy.numbers_.insert(copy.numbers_.end(), numbersFrom, numbersFrom + static_cast<std::ptrdiff_t>(numberColumns_));
  }
  copy.rowCount_ = rowCount_;
  return copy;
}

}  // namespace skyloom
