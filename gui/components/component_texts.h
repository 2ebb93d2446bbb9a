// The texts of the components' errors (the shared ones are the core's
// ErrorMessage entries).
#pragma once

namespace comp_msg {
// Raised by image_init when partOf is nil. A partOf that is set but is no Image gets the next text
// instead.
inline constexpr const char* kNoParent = "pere invalide";
inline constexpr const char* kParentNotImage = "ce pere n'est pas une image";
inline constexpr const char* kProportionNoParent = "image : pere invalide";
inline constexpr const char* kParentHeightUnset = "image : hauteur du pere non definie";
inline constexpr const char* kParentWidthUnset = "image : largeur du pere non definie";
// image_draw raises one of these four when the matching slot is nil. It tests nothing else, so a
// width of 0 or a negative left passes its check.
inline constexpr const char* kBadLeft = "champ left invalide";
inline constexpr const char* kBadTop = "champ top invalide";
inline constexpr const char* kBadWidth = "champ width invalide";
inline constexpr const char* kBadHeight = "champ height invalide";
inline constexpr const char* kBadSpacing = "Espacement invalide";
inline constexpr const char* kNoTitle = "No title";
inline constexpr const char* kTooFewItems = "Il faut plus d'items";
inline constexpr const char* kBadItemIndex = "Numero d'item incorrect";
inline constexpr const char* kCannotLoadModule = "impossible de charger le module : ";
}  // namespace comp_msg
