#pragma once
// The weather overlays in the main window: the NexRad and cloud buttons, the legend column, the refresh after
// each load (the countdown's post-processing) and when a map window opens.
#include <memory>

namespace skyloom {

class MapsWiring;
class TWeatherOverlays;
class Tmainform;

class WeatherWiring {
 public:
  // After the main window's modules are attached and the maps connected.
  WeatherWiring(Tmainform& main, MapsWiring& maps);
  ~WeatherWiring();
  TWeatherOverlays& Overlays() { return *overlays_; }
  // Presses the NexRad and/or cloud button once the first map window is open.
  void SwitchOnAtStart(bool nexrad, bool cloud);

 private:
  Tmainform& main_;
  MapsWiring* maps_;
  std::unique_ptr<TWeatherOverlays> overlays_;
};

}  // namespace skyloom
