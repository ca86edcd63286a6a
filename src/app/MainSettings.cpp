/*
 * Declares each persisted setting of the main window as one row of a SettingsTable: section, key,
 * kind, default text, a getter that reads the live widget or struct, and a setter that writes a
 * stored value back. The constructor fills the table once, binding rows to list panel boxes,
 * checkable commands, proxy settings, the mail relay, screen shot texts and recent maps. Load
 * pushes stored values through the setters, and Save reads the getters. Values travel as strings,
 * and the Bool setters treat only "1" as true.
 */
#include "app/MainSettings.h"

#include <QAction>
#include <algorithm>
#include <climits>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "app/TPreferencesForm.h"
#include "app/TWelcomeForm.h"
#include "app/Tmainform.h"
#include "lists/FlightListsPanel.h"
#include "lists/FollowedFlightPage.h"
#include "lists/SearchPage.h"
#include "mapwin/MapFiles.h"
#include "mapwin/RecentMaps.h"
#include "mapwin/ScreenShot.h"
#include "mapwin/ScreenShotCommands.h"
#include "platform/DebugLog.h"
#include "platform/Settings.h"
#include "platform/StatusSink.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }
// Values reach the setters checked as integers; the range is the widgets'.
int Int(const std::string& v) {
  const auto n = ParseInteger(v);
  return n ? static_cast<int>(std::clamp<long long>(*n, INT_MIN, INT_MAX)) : 0;
}

// The item texts in list order, joined by JoinLines and paired with SplitLines in the Items
// setter.
std::string ItemsOf(const QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(Latin1(box->itemText(i)));
  return JoinLines(items);
}

// Each helper adds one row whose getter and setter capture the widget pointer, so those widgets
// must outlive the table.
class TableBuilder {
 public:
  explicit TableBuilder(SettingsTable& table) : table_(table) {}

  void Row(const char* section, std::string key, SettingKind kind, std::string def,
           std::function<std::string()> get, std::function<void(const std::string&)> set) {
    table_.push_back({section, std::move(key), kind, std::move(def), std::move(get), std::move(set)});
  }
  void General(std::string key, SettingKind kind, std::string def, std::function<std::string()> get,
               std::function<void(const std::string&)> set) {
    Row(setting::kGeneral, std::move(key), kind, std::move(def), std::move(get), std::move(set));
  }

  // A box's text.
  void Text(std::string key, QComboBox* box) {
    General(std::move(key), SettingKind::Text, "", [box] { return Latin1(box->currentText()); },
            [box](const std::string& v) { box->setEditText(FromLatin1(v)); });
  }
  // A box's drop-down list; without a stored list the box keeps the one it was built with.
  void Items(std::string key, QComboBox* box) {
    General(std::move(key), SettingKind::Lines, ItemsOf(box),
            [box] { return ItemsOf(box); },
            [box](const std::string& v) {
              // Replaces the whole list with the stored lines.
              box->clear();
              for (const std::string& item : SplitLines(v)) box->addItem(FromLatin1(item));
            });
  }
  // The selected item of a list (-1 none).
  void Index(std::string key, QComboBox* box) {
    General(std::move(key), SettingKind::Integer, "-1", [box] { return std::to_string(box->currentIndex()); },
            [box](const std::string& v) {
              const int i = Int(v);
              // A stored index outside -1..count-1 selects nothing: "7" on a five-item box gives
              // -1.
              box->setCurrentIndex(i >= -1 && i < box->count() ? i : -1);
            });
  }
  // A checkable command: applied by triggering it, so that what it switches follows.
  void Checked(std::string key, bool def, QAction* action) {
    // A missing command adds no row, so its setting is neither loaded nor saved.
    if (!action) return;
    General(std::move(key), SettingKind::Bool, BoolText(def), [action] { return BoolText(action->isChecked()); },
            [action](const std::string& v) {
              // Triggers only on a mismatch. Triggering toggles the action and runs its handlers,
              // so applying the same value twice does nothing the second time.
              if (action->isChecked() != (v == "1")) action->trigger();
            });
  }
  void Checked(std::string key, bool def, QCheckBox* box) {
    General(std::move(key), SettingKind::Bool, BoolText(def), [box] { return BoolText(box->isChecked()); },
            [box](const std::string& v) { box->setChecked(v == "1"); });
  }

 private:
  SettingsTable& table_;
};

}  // namespace

MainSettings::MainSettings(Tmainform& main, MapFiles& maps, TPreferencesForm& preferences, TWelcomeForm& welcome,
                           ScreenShotSettings& screenShots, Settings& settings)
    : settings_(settings) {
  // Save failures appear as an error in the main window's status line.
  ReportSaveError = [&main](const std::string& text) {
    main.Status().ShowStatus(StatusType::Error, text, StatusKind::Plain);
  };
  TableBuilder t(table_);
  // Finds main-window commands by object name; a name that is not found gives null, which Checked
  // skips.
  auto action = [&main](const char* name) { return main.findChild<QAction*>(name); };
  FlightListsPanel* lists = main.ListsPanel();

  // Panels and map commands.
  t.Checked("panel1", true, lists->FlightToolsAction());
  t.Checked("Panel16visible", false, action("Action24"));
  t.Checked("Panel8visible", true, action("Action25"));
  t.Checked("Lightmap", false, action("AdvToolBarButton2"));
  t.Checked("hidesmallairports", false, action("HideSmallAirports1"));
  // Saved at close; the side panel always opens on its first page.
  QTabWidget* pages = lists->InspectorBar1();
  t.General("inspectorbar1activepageindex", SettingKind::Integer, "0",
            [pages] { return std::to_string(pages->currentIndex()); }, nullptr);

  // The monitor page and the all-flights page.
  t.Items("combobox10text", lists->ComboBox10());
  t.Text("combobox10", lists->ComboBox10());
  t.Items("combobox11text", lists->ComboBox11());
  t.Text("combobox11", lists->ComboBox11());
  t.Text("combobox6text", lists->ComboBox6());

  // The place search box of the tool bar.
  if (QComboBox* locate = main.findChild<QComboBox*>("ComboBoxLocate")) {
    // If no box named ComboBoxLocate exists yet when this runs, no row is added for it.
    t.Items("comboboxLocate", locate);
  }

  // The search page: criteria with their lists, the state filter, the flight identifier and the sort keys.
  SearchPage* search = lists->Search();
  QComboBox* criteria[] = {search->ComboBox40(), search->ComboBox41(), search->ComboBox42(), search->ComboBox43(),
                           search->ComboBox44()};
  for (int k = 0; k < 5; ++k) {
    // k=2 gives the keys "combobox42itemstext" and "combobox42text".
    const std::string n = std::to_string(40 + k);
    t.Items("combobox" + n + "itemstext", criteria[k]);
    t.Text("combobox" + n + "text", criteria[k]);
  }
  t.Index("combobox3itemindex", search->ComboBox3());
  QLineEdit* edit1 = search->Edit1();
  t.General("edit1text", SettingKind::Text, "", [edit1] { return Latin1(edit1->text()); },
            [edit1](const std::string& v) { edit1->setText(FromLatin1(v)); });
  const char* sortKeys[] = {"combobox2itemindex", "combobox4itemindex", "combobox5itemindex", "combobox7itemindex",
                            "combobox8itemindex"};
  // sortKeys[k] is bound to SortBox(k).
  for (int k = 0; k < 5; ++k) t.Index(sortKeys[k], search->SortBox(k));

  t.Checked("checkbox7checked", false, lists->Followed()->CheckBox7());
  t.Checked("showtip", true, welcome.ShowNextTime());

  // The proxy choice (the password is kept by the secret store).
  ProxySettings& proxy = preferences.Stored();
  // The proxy rows read and write the preferences dialog's stored struct, not its boxes.
  t.General("proxyoptions", SettingKind::Integer, "0", [&proxy] { return std::to_string(proxy.options); },
            [&proxy](const std::string& v) { proxy.options = Int(v); });
  t.General("proxyserver", SettingKind::Text, "", [&proxy] { return proxy.server; },
            [&proxy](const std::string& v) { proxy.server = v; });
  t.General("proxyport", SettingKind::Text, "", [&proxy] { return proxy.port; },
            [&proxy](const std::string& v) { proxy.port = v; });
  t.General("proxyusername", SettingKind::Text, "", [&proxy] { return proxy.userName; },
            [&proxy](const std::string& v) { proxy.userName = v; });
  t.General("basicauthetication", SettingKind::Bool, "1", [&proxy] { return BoolText(proxy.basicAuthentication); },
            [&proxy](const std::string& v) { proxy.basicAuthentication = v == "1"; });

  // The mail relay of the e-mail page (its password is kept by the secret store) and the screen shot texts.
  ScreenShotSettings* shots = &screenShots;
  t.General(kSmtpServerKey, SettingKind::Text, "", [shots] { return shots->smtpServer; },
            [shots](const std::string& v) { shots->smtpServer = v; });
  t.General(kSmtpUserKey, SettingKind::Text, "", [shots] { return shots->smtpUser; },
            [shots](const std::string& v) { shots->smtpUser = v; });
  // The screen shot texts default to DefaultScreenShotTexts, taken once here.
  const ScreenShotTexts defaults = DefaultScreenShotTexts();
  t.General(kShotWebAddressKey, SettingKind::Text, defaults.webAddress, [shots] { return shots->texts.webAddress; },
            [shots](const std::string& v) { shots->texts.webAddress = v; });
  t.General(kShotNoticeKey, SettingKind::Text, defaults.notice, [shots] { return shots->texts.notice; },
            [shots](const std::string& v) { shots->texts.notice = v; });

  // Recent maps, most recent first.
  for (int i = 0; i < RecentMaps::kCount; ++i)
    t.Row(setting::kHistory, "map" + std::to_string(i + 1), SettingKind::Text, "",
          [&maps, i] { return maps.Recent().At(i); }, [&maps, i](const std::string& v) { maps.SetRecentMap(i, v); });
}

void MainSettings::Load() {
  // Applies the stored values through each row's setter.
  LoadSettings(table_, settings_);
  // From here on, Save writes the table's values.
  loaded_ = true;
}

bool MainSettings::Save() {
  // Before Load the table is not written, so the widgets' built defaults never replace stored
  // values; only settings_ itself is saved.
  if (loaded_ ? SaveSettings(table_, settings_) : settings_.Save()) return true;
  // A failure is logged and, when the hook is set, reported; the caller gets false.
  const std::string text = "The settings could not be saved to " + settings_.Path() + "; the previous file was kept";
  Log(text);
  if (ReportSaveError) ReportSaveError(text);
  return false;
}

}  // namespace skyloom
