/*
 * Draws each flight grid cell from the store record behind its row. paint() turns a view index
 * into a 1-based grid row and a selected-or-focused flag. PaintCell() maps the column to a cell
 * code and reads that one field as text through ReadValue. It then hands the cell to a status,
 * time, progress, image or plain-text painter. Without an image source the class, logo and
 * silhouette columns stay blank. Each cell gets its background inside a saved clip, and an
 * exception ends the cell where it stopped.
 */
#include "lists/FlightCellPainter.h"

#include <QPainter>
#include <cmath>

#include "flightdata/Tfligmodu.h"
#include "lists/FlightGridColumns.h"
#include "lists/FlightGridModel.h"
#include "lists/FlightImageSource.h"
#include "platform/DebugLog.h"
#include "platform/DateTime.h"
#include "platform/GeoUnits.h"
#include "platform/Text.h"

namespace skyloom {

const QColor FlightCellPainter::kSelectedRow(226, 226, 226);
const QColor FlightCellPainter::kProgressBar(0, 255, 0);

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);

// Text whose top-left corner is at (x, y), as the grid's text output places it.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
  // The 4000 by 100 box only fixes the start point: the text is left and top aligned on one line,
  // and whatever runs past the cell is cut by the clip the caller set.
  painter.drawText(QRect(x, y, 4000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// Store fields are bytes; each byte becomes one character, so the conversion never rejects input.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Every column's value as text: the logo column gives the logo index as a decimal string and the
// silhouette column the source's own text, both empty without an image source; AF and None have no
// field.
std::string ReadValue(const FlightStore& store, CellCode code, int record, const FlightImageSource* images) {
  switch (code) {
    case CellCode::FPGR: return store.Progress(record);
    case CellCode::FST: return store.StatusText(record);
    case CellCode::BGC: return store.SourceClass(record);
    case CellCode::CH: return images ? std::to_string(images->AirlineLogoIndex(record)) : std::string();
    case CellCode::FN: return store.FlightId(record);
    case CellCode::FORG: return store.Origin(record);
    case CellCode::FORGTIME_V: return store.DepartureTimeValue(record);
    case CellCode::FDSTTIME_V: return store.ArrivalTimeValue(record);
    case CellCode::FDST: return store.Destination(record);
    case CellCode::AT: return store.AircraftType(record);
    case CellCode::SL: return images ? images->SilhouetteIndex(record) : std::string();
    case CellCode::AR: return store.Registration(record);
    case CellCode::AF:
    case CellCode::None: return {};
  }
  return {};
}

void PaintStatus(QPainter& painter, const QRect& rect, const std::string& value) {
  // The first character is a code character and is not shown: "xLanded" gives "Landed"; a field of
  // one character or none gives an empty word, which StatusColor paints grey.
  const std::string word = value.size() > 1 ? value.substr(1) : std::string();
  bool badge = false;
  QColor color = FlightCellPainter::StatusColor(word, &badge);
  // A badge word becomes the cell's background colour and its text is drawn white on it.
  if (badge) {
    painter.fillRect(rect, color);
    color = Qt::white;
  }
  painter.setFont(FlightGridFont(true));
  painter.setPen(color);
  DrawTextAt(painter, rect.left() + 2, rect.top() + 2, Latin1(word));
}

void PaintTime(QPainter& painter, const QRect& rect, const std::string& value) {
  if (TrimView(value).empty()) return;
  // The first 14 characters are the time, shown as hours and minutes; a 15th character, if
  // present, is appended unchanged after them.
  const UtcSeconds t = ParseDataTime(std::string_view(value).substr(0, 14));
  std::string text = FormatUtc(t, "hh:nn");
  if (value.size() > 14) text += value[14];
  painter.setFont(FlightGridFont(true));
  painter.setPen(kGrey);
  DrawTextAt(painter, rect.left() + 2, rect.top() + 2, Latin1(text));
}

void PaintProgress(QPainter& painter, const QRect& rect, const std::string& value) {
  const auto p = ParseInteger(value);
  // A value that is no integer or lies outside 1..100 draws no bar and leaves the cell's
  // background.
  if (!p || *p <= 0 || *p > 100) return;
  // The bar runs from two pixels inside the left edge to round(p% of the width) less two pixels, so a full
  // bar keeps a two-pixel margin on both sides.
  const int left = rect.left() + 2;
  // Example: p = 50 in a 100-pixel cell at left 0 gives right = 0 - 2 + 50 = 48, a bar from 2 to
  // 48; p = 100 gives right = 98.
  const int right = rect.left() - 2 + static_cast<int>(RoundHalfEven(static_cast<double>(*p) / 100.0 * rect.width()));
  const int top = rect.top() + 2;
  const int bottom = rect.top() + rect.height() - 2;
  // At small values right can fall at or before left: 1% of 100 pixels gives right = -1 against
  // left = 2, so nothing is drawn.
  if (right > left && bottom > top) painter.fillRect(QRect(left, top, right - left, bottom - top), FlightCellPainter::kProgressBar);
}

void DrawImage(QPainter& painter, int x, int y, const QImage& image, bool transparent) {
  if (image.isNull()) return;
  if (transparent) {
    painter.drawImage(x, y, image);
  } else {
    // Logos are opaque pictures: whatever alpha they carry does not let the row show through.
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source mode copies pixels instead of blending, and an image with alpha is converted to RGB32
    // first, so what is copied is opaque.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image);
    // The previous mode comes back so later drawing blends again.
    painter.setCompositionMode(mode);
  }
}

}  // namespace

FlightCellPainter::FlightCellPainter(const FlightImageSource* images, QObject* parent)
    : QStyledItemDelegate(parent), images_(images) {}

QColor FlightCellPainter::StatusColor(const std::string& word, bool* badge) {
  // The badge flag is set before the colour is chosen: Landed and Parked are green badges, Planned
  // a red badge, Ground a black badge.
  if (badge) *badge = word == "Ground" || word == "Landed" || word == "Planned" || word == "Parked";
  if (word == "Leveled" || word == "Cruise" || word == "Active" || word == "In-Flight") return kNavy;
  if (word == "Descend" || word == "Approach" || word == "Landing" || word == "Landed" || word == "Parked")
    return kGreen;
  if (word == "Climb" || word == "Departure" || word == "Take-Off" || word == "Planned") return kRed;
  if (word == "Ground") return Qt::black;
  // Any other word, the empty one included, is grey and no badge.
  return kGrey;
}

void FlightCellPainter::PaintHeaderCell(QPainter& painter, const QRect& rect, const QString& text,
                                        const QColor& buttonFace) {
  // Saving and restoring keeps the clip, font and pen from reaching the caller's later drawing.
  painter.save();
  painter.setClipRect(rect);
  painter.fillRect(rect, buttonFace);
  painter.setFont(FlightGridFont(false));
  painter.setPen(Qt::black);
  DrawTextAt(painter, rect.left() + 1, rect.top() + 1, text);
  painter.restore();
}

void FlightCellPainter::PaintCell(QPainter& painter, const FlightGridModel& model, int column, int gridRow,
                                  const QRect& rect, bool selectedOrFocused) const {
  try {
    // Row 0 is the header and is not drawn here; a column outside the table draws nothing.
    if (column < 0 || column >= kFlightGridColumnCount || gridRow < 1) return;
    if (model.DataCount() == 0) {
      // With no data only the first row is cleared, its rectangle grown by one pixel right and
      // down.
      if (gridRow == 1) painter.fillRect(rect.adjusted(0, 0, 1, 1), Qt::white);
      return;
    }
    const std::vector<int>* list = model.RowList();
    // An existing but empty row list clears every cell to white; a null list falls through to
    // RecordForGridRow.
    if (list && list->empty()) {
      painter.fillRect(rect, Qt::white);
      return;
    }
    const int record = model.RecordForGridRow(gridRow);
    const FlightStore& store = model.Fligmodu().Store;
    // A row with no record in the store is left untouched.
    if (record < 0 || record >= store.Count()) return;

    const CellCode code = kFlightGridColumns[static_cast<std::size_t>(column)].code;
    // The value is read before the clip is set; if reading throws, the handler below leaves the
    // cell unpainted.
    const std::string value = ReadValue(store, code, record, images_);

    // Texts and pictures end at the cell's edge.
    struct ClipGuard {
      QPainter& p;
      ~ClipGuard() { p.restore(); }
    } guard{painter};
    // The guard restores on every exit, including an exception from the painters below, so this
    // cell's clip, font and pen never reach the next cell.
    painter.save();
    // IntersectClip keeps whatever clip the view had already set.
    painter.setClipRect(rect, Qt::IntersectClip);

    painter.fillRect(rect, selectedOrFocused ? kSelectedRow : QColor(Qt::white));
    painter.setFont(FlightGridFont(false));
    switch (code) {
      case CellCode::FST:
        PaintStatus(painter, rect, value);
        break;
      case CellCode::FORGTIME_V:
      case CellCode::FDSTTIME_V:
        PaintTime(painter, rect, value);
        break;
      case CellCode::FPGR:
        PaintProgress(painter, rect, value);
        break;
      case CellCode::BGC:
        // Class "0" draws no icon, "2" the receiver network icon and any other value the other
        // icon.
        if (images_ && value != "0")
          DrawImage(painter, rect.left() + 3, rect.top() + 1,
                    images_->Icon(value == "2" ? kIconReceiverNetwork : kIconFaaAsdi), true);
        break;
      case CellCode::CH:
        if (images_ && !TrimView(value).empty()) {
          const auto row = ParseInteger(TrimView(value));
          // The range check comes before the narrowing cast, so a negative or over-large index
          // draws nothing.
          if (row && *row >= 0 && *row <= INT32_MAX)
            DrawImage(painter, rect.left() + 3, rect.top() + 1, images_->AirlineLogo(static_cast<int>(*row)), false);
        }
        break;
      case CellCode::SL:
        if (images_ && !TrimView(value).empty()) {
          const auto row = ParseInteger(TrimView(value));
          if (row && *row >= 0 && *row <= INT32_MAX)
            DrawImage(painter, rect.left(), rect.top(), images_->Silhouette(static_cast<int>(*row)), true);
        }
        break;
      default:
        painter.setPen(Qt::black);
        // Plain fields start five pixels in, in black regular type.
        if (!value.empty()) DrawTextAt(painter, rect.left() + 5, rect.top() + 2, Latin1(value));
        break;
    }
  } catch (...) {
    // A cell that cannot be read or drawn keeps what was already painted.
    LogCaught("Flight grid cell not drawn");
  }
}

void FlightCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const FlightGridModel*>(index.model());
  if (!painter || !model) return;
  // Focus counts as selection, so the focused cell is shaded like a selected one.
  const bool active = (option.state & QStyle::State_Selected) || (option.state & QStyle::State_HasFocus);
  // View rows start at 0 while data rows start at 1, after the header.
  PaintCell(*painter, *model, index.column(), index.row() + 1, option.rect, active);
}

QSize FlightCellPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const int column = index.column();
  // The column table gives the width, the default covers any other column, and every row has the
  // same height.
  const int width = column >= 0 && column < kFlightGridColumnCount
                        ? kFlightGridColumns[static_cast<std::size_t>(column)].width
                        : kFlightGridDefaultColumnWidth;
  return {width, kFlightGridRowHeight};
}

}  // namespace skyloom
