#pragma once

// The player library's drawing resources: the unit plays live streams through the player library
// the process runs (Kesto_MP4Play), and a stopped stream's drawing is freed with
// MP4Play_RealeseDDraw. The device model does not link the player: it calls the function of the
// library already loaded in the process.

namespace NCL {

// Frees the drawing resources of the player ports that no longer play. Without the player library
// in the process nothing is freed (logged once). UI thread.
void ReleasePlayerDrawing();
// Puts another release in the library's place (tests); null goes back to the library's.
void SetPlayerDrawingRelease(void (*pfnRelease)());

}  // namespace NCL
