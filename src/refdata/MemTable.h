#pragma once
// A small in-memory table: typed fields, rows of values, named indexes with exact-key and prefix look-ups by
// binary search, an optional filter predicate and sorted copies. The reference tables live in these for the
// whole run; nothing is written back.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace skyloom {

enum class FieldType { String, Float };

struct FieldDef {
  std::string name;
  FieldType type = FieldType::String;
  int size = 0;  // string fields: longer values are cut to this many characters; 0 keeps them whole
};

class MemTable {
 public:
  // A row that the filter lets through; the table hands itself in so one predicate serves every copy.
  using Predicate = std::function<bool(const MemTable&, int row)>;

  MemTable() = default;
  explicit MemTable(std::vector<FieldDef> fields);

  // --- fields ---
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldDef& Field(int f) const { return fields_[static_cast<std::size_t>(f)]; }
  // Field names compare without regard to letter case; -1 when the table has no such field.
  int FieldIndex(std::string_view name) const;

  // --- rows ---
  int RowCount() const { return rowCount_; }
  // Appends a row of one text per field (float fields in "." notation; blank means 0). False, and nothing
  // appended, when the count is wrong or a float field is not a number. Indexes must be rebuilt afterwards.
  bool AppendRow(const std::vector<std::string_view>& values);
  bool AppendRow(const std::vector<std::string>& values);
  bool AppendRow(std::initializer_list<std::string_view> values) { return AppendRow(std::vector<std::string_view>(values)); }
  void Clear();
  // Room for this many rows holding this many bytes of text, ahead of appending them.
  void Reserve(int rows, std::size_t textBytes);
  // Keeps `text` (a whole file, say) in the table's text store and returns a view of it there: values of rows
  // appended later that lie in that view are referred to, not copied. Room for `otherBytes` of text from
  // elsewhere is made at once, so the view stays valid while that much is appended; more moves the store.
  std::string_view KeepText(std::string&& text, std::size_t otherBytes);
  // Whether `text` lies in the table's text store.
  bool HoldsText(std::string_view text) const;

  // The text of a cell; valid until the next row is appended.
  std::string_view Text(int row, int field) const {
    const Cell& c = cells_[Slot(row, field)];
    return std::string_view(arena_->data() + c.offset, c.length);
  }
  std::string_view Text(int row, std::string_view fieldName) const;
  double Float(int row, int field) const {
    const int column = numberColumn_[static_cast<std::size_t>(field)];
    return column < 0 ? 0.0 : numbers_[static_cast<std::size_t>(row) * numberColumns_ + static_cast<std::size_t>(column)];
  }
  double Float(int row, std::string_view fieldName) const;

  // --- indexes ---
  // Declares a named index over one field; a case-insensitive index compares upper-cased keys.
  void AddIndex(const std::string& name, std::string_view fieldName, bool caseInsensitive = false);
  bool HasIndex(std::string_view name) const;
  // Sorts every index; called once after the rows are in (appending rows empties the indexes until then).
  void RebuildIndexes();

  // First row (in index order; equal keys in row order) whose key equals `key` and that passes the filter.
  std::optional<int> FindKey(std::string_view indexName, std::string_view key) const;
  // First row in index order whose key begins with `prefix` and that passes the filter.
  std::optional<int> FindPrefix(std::string_view indexName, std::string_view prefix) const;
  // The rows that pass the filter, in index order.
  std::vector<int> RowsInOrder(std::string_view indexName) const;

  // --- filter ---
  void SetFilter(Predicate predicate) { filter_ = std::move(predicate); }
  void ClearFilter() { filter_ = nullptr; }
  bool Filtered() const { return static_cast<bool>(filter_); }
  bool Passes(int row) const { return !filter_ || filter_(*this, row); }

  // A copy of the whole table (rows, no filter, no indexes) with its rows in the order of `fieldName`
  // (stable, so equal values keep their order).
  MemTable SortedCopy(std::string_view fieldName, bool caseInsensitive = false) const;
  // A copy of the rows and fields without indexes or filter.
  MemTable CopyRows() const;

 private:
  // A text as a place in an arena, so that tables copy and move without fixing up pointers.
  struct Cell {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Index {
    std::string name;
    int field = 0;
    bool caseInsensitive = false;
    std::string upper;       // case-insensitive indexes: the upper-cased keys, one after another
    std::vector<Cell> keys;  // in sorted order, in the table's arena or in `upper`
    std::vector<int> rows;   // the row of each key
  };

  std::size_t Slot(int row, int field) const {
    return static_cast<std::size_t>(row) * fields_.size() + static_cast<std::size_t>(field);
  }
  const Index* FindIndex(std::string_view name) const;
  std::string_view Key(const Index& index, std::size_t i) const {
    const Cell& c = index.keys[i];
    return std::string_view((index.caseInsensitive ? index.upper : *arena_).data() + c.offset, c.length);
  }
  // Position of the first key not below `key`.
  std::size_t LowerBound(const Index& index, std::string_view key) const;
  bool AppendChecked(const std::vector<std::string_view>& values);
  int RequireField(std::string_view name) const;
  void DropIndexKeys();
  // The text store to append to: made when there is none, and copied first while copies of the table share it.
  std::string& ArenaToWrite();

  std::vector<FieldDef> fields_;
  // Every cell's text, one after another; copies of the table share it until one of them appends.
  std::shared_ptr<std::string> arena_ = std::make_shared<std::string>();
  std::vector<Cell> cells_;      // row-major, one cell per field
  std::vector<int> numberColumn_;     // per field: its column among the float fields, -1 for a string field
  std::size_t numberColumns_ = 0;     // how many float fields
  std::vector<double> numbers_;       // row-major, the float fields' values only
  int rowCount_ = 0;
  std::vector<Index> indexes_;
  Predicate filter_;
};

}  // namespace skyloom
