#pragma once

// Maps the translation files' property names onto Qt widgets ("Caption" to a button's text,
// a group box's title, a window's title or a tab's text; "Hint" to the tool tip; "Items" and
// "Lines" to a list's or text box's lines; "Text" to the text) and installs that mapping.
void InstallFormTranslation();
