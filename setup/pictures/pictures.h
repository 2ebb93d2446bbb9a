// The installer's pictures, drawn at build time by gen_pictures and
// compiled in as PNG files: the logo and its mask, four eye pictures, and
// the face strips of the three title buttons.
#pragma once

#include <cstdint>

// The logo's size, and the eyes' place and size in it.
constexpr int kLogoWidth = 204, kLogoHeight = 112;
constexpr int kEyesX = 82, kEyesY = 67;
constexpr int kEyesWidth = 40, kEyesHeight = 18;
// A strip: six frames of one button, side by side.
constexpr int kStripFrame = 50, kStripFrames = 6;

// The flat colour of each frame of each strip (0x00RRGGBB).
uint32_t picture_frame_colour(int strip_id, int frame);
constexpr uint32_t kFaceColour = 0x00E68C28;  // the logo's face
constexpr uint32_t kEyeWhite = 0x00FFFFFF;

// Adds "logo", "masque", "eyes1"-"eyes4" and the strips 201-203 to the module.
bool setup_pictures_register(uint32_t module);
