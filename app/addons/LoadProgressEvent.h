#pragma once
// The loader's progress event (a float from 0 to 1): an Engine::Event whose
// Snapshot() a fetch takes at its start, so that it reports its progress to the
// subscribers of that moment only. A subscriber added during a fetch hears from the
// next fetch on; a subscriber that unsubscribes during the fetch hears nothing more,
// so a page that goes away is never called again.
//
//   loader.OnModProgressUpdate.Connect(*this, [&bar](float progress) { bar.SetValue(progress); });
//   std::function<void(float)> report = OnModProgressUpdate.Snapshot();   // empty: nobody listens
//   if (report) report(0.5f);

#include "engine/core/Event.h"

class LoadProgressEvent : public Engine::Event<float> {};
