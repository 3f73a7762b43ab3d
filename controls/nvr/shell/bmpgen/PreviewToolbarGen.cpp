// NvrPreviewToolbarGen <folder>: draws the browser controls' live-view cell button pictures as
// <folder>/preview.bmp (the strip of PreviewToolbarPicture.h). Run at build time into the BMP
// folder beside each control module; plain shapes on a 16 x 15 grid, the same on every machine.

#include "PictureGenerator.h"
#include "PreviewToolbarPicture.h"

int main(int argc, char** argv) {
  return WindowKit::RunPictureGenerator(argc, argv, "NvrPreviewToolbarGen", [](WindowKit::CPictureFolder& folder) {
    folder.Write(NvrShell::DrawPreviewToolbarStrip(), "preview.bmp");
  });
}
