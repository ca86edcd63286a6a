#pragma once
// The search box of the main toolbar: "ComboBoxLocate" and its "Locate" button. Enter adds the text to the
// box's list (sorted, without doubles) and locates; the button locates. Hits centre the active map window or
// are offered in the picker below the box.
#include <memory>

class QComboBox;
class QAction;

namespace skyloom {

class MapsWiring;
class PlaceLocator;
class Tmainform;

class LocateWiring {
 public:
  // After the main window's modules are attached and the maps connected.
  LocateWiring(Tmainform& main, MapsWiring& maps);
  ~LocateWiring();

  QComboBox* ComboBoxLocate() const { return box_; }
  QAction* AdvToolBarButton8() const { return button_; }
  // ComboBoxLocateKeyDown with Enter.
  void EnterPressed();
  // AdvToolBarButton8Click.
  void Locate();
  // "Search Places..." of the Tools menu: the search box is where places are searched, so the command brings its
  // toolbar back when hidden and puts the focus in the box with its text selected; Enter then locates.
  void SearchPlaces();

 private:
  Tmainform& main_;
  QComboBox* box_ = nullptr;
  QAction* button_ = nullptr;
  std::unique_ptr<PlaceLocator> locator_;
};

}  // namespace skyloom
