#pragma once
// Shared set-up of the object, presenter and layer tests: a GUI application (fonts), a globe of a known size.
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skyloom::objtest {

inline void EnsureGui() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_globe";
  static char* argv[] = {name, nullptr};
  // A widget application, so the globe widget can be tested in the same program.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

constexpr std::int32_t kMin = GU_MINUTE;
constexpr std::int32_t kDeg = GU_DEGREE;

// Expects the call to raise EGlobeException with exactly this message.
inline void ExpectGlobeError(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const EGlobeException& e) {
    EXPECT_EQ(e.what(), message);
  }
}

class GlobeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGui();
    globe = std::make_unique<TDuded3>();
    globe->SetClientSize(800, 600);
    globe->SetZoom(0);
    layer = globe->AddLayer("test");
  }
  void TearDown() override { globe.reset(); }

  TGeoDataObject* Line(std::vector<TGlobePoint> pts, TGlobeLayer* on = nullptr) {
    auto* o = new TGeoDataObject(on ? on : layer);
    for (const auto& p : pts) o->Add(p);
    return o;
  }

  std::unique_ptr<TDuded3> globe;
  TGlobeLayer* layer = nullptr;
};

}  // namespace skyloom::objtest
