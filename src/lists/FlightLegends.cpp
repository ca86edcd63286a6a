/*
 * Lays out the two legends under the flight lists in one grid. Columns 0 and 1 hold the
 * position-source title and its three entries. Columns 2 and 3 hold the time-mark title and the
 * four mark letters with their meanings. Each source entry gets its icon from the image source,
 * laid as a child label over the entry's leading blanks. Without an image source, or when an icon
 * is missing, the text stays alone. Object names are set on the titles, entries and marks so they
 * can be found by name.
 */
#include "lists/FlightLegends.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include "lists/FlightGridColumns.h"
#include "lists/FlightImageSource.h"

namespace skyloom {

namespace {

QLabel* Title(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(FlightGridFont(true));
  return label;
}

QLabel* Entry(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(FlightGridFont());
  return label;
}

}  // namespace

FlightLegends::FlightLegends(const FlightImageSource* images, QWidget* parent) : QWidget(parent) {
  setObjectName("FlightLegends");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(0);

  // The entry texts keep their leading blanks, which leave room for the icon drawn over them.
  auto* sources = Title("   Position Data Source   ", this);
  sources->setObjectName("SourceLegendTitle");
  grid->addWidget(sources, 0, 0, 1, 2);
  // Each entry pairs the icon number asked from the image source with the entry text.
  const struct {
    int icon;
    const char* text;
  } sourceEntries[] = {{kIconFaaAsdi, "       FAA ASDI"},
                       {kIconFlightPlan, "       Flight Plan"},
                       {kIconReceiverNetwork, "       Zeltar Mode-s/ADS-B Network"}};
  int row = 1;
  for (const auto& e : sourceEntries) {
    auto* entry = Entry(QString::fromLatin1(e.text), this);
    entry->setObjectName(QString("SourceLegend%1").arg(e.icon));
    grid->addWidget(entry, row, 0, 1, 2);
    if (images) {
      const QImage icon = images->Icon(e.icon);
      if (!icon.isNull()) {
        // The icon is a child of the entry label placed at its top-left corner, so it covers the
        // leading blanks of the text rather than taking a layout cell.
        auto* picture = new QLabel(entry);
        picture->setPixmap(QPixmap::fromImage(icon));
        picture->setGeometry(0, 0, icon.width(), icon.height());
        // The translucent background lets the entry's own background show around the icon's
        // transparent parts.
        picture->setAttribute(Qt::WA_TranslucentBackground);
      }
    }
    ++row;
  }

  auto* times = Title("   Departure/Arrival Times", this);
  times->setObjectName("TimeLegendTitle");
  grid->addWidget(times, 0, 2, 1, 2);
  const char* marks[][2] = {{"A", "Actual"}, {"E", "Estimated"}, {"C", "Calculated"}, {"S", "Scheduled"}};
  row = 1;
  for (const auto& m : marks) {
    // The mark letter is bold and right-aligned in column 2, so it sits next to its meaning in
    // column 3.
    auto* mark = Title(QString::fromLatin1(m[0]), this);
    mark->setObjectName(QString("TimeMark%1").arg(m[0]));
    mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(mark, row, 2);
    grid->addWidget(Entry(QString::fromLatin1(m[1]), this), row, 3);
    ++row;
  }
  // Only the text columns stretch, so extra width goes after the entries and the marks stay close
  // to their texts.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

}  // namespace skyloom
