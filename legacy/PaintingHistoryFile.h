#pragma once

// Paintings that carry their history: the document's journal (what its
// history file already holds and the records queued since) written as
// "history.json" into its painting folder, where a later open finds it and
// the older painting screen can replay it. The program itself never writes
// this file; tests and the screenshot tool make such paintings with these.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Error.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class WDDocument;
class WDPaintingManager;

// The journal's bytes: what the history file holds and the records queued
// since.
[[nodiscard]] std::string paintingHistoryBytes(const WDDocument& document);
// Writes them as the history file of a closed document (a save writes the
// painting folder anew, without it).
[[nodiscard]] std::optional<sys::Error> writePaintingHistoryFile(const WDDocument& document,
                                                                 std::string_view bytes);

// A closed painting of the library under the name (replacing one of that
// name) with one layer of its own, whose history holds `records` records,
// written as its history file: a second layer, then fills of it, each in
// the next of a round of colours. Turns the
// main loop, for at most `seconds` of real time, while the library saves;
// nullptr when it did not finish.
[[nodiscard]] std::shared_ptr<WDDocument> makePaintingWithHistory(WDPaintingManager& library,
                                                                  const std::string& name,
                                                                  gfx::Size size, int records,
                                                                  double seconds = 30);
