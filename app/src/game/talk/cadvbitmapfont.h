#pragma once

// The bitmap font of the message texts. Only its one shared instance
// exists so far; glyphs come with the text label.
class CAdvBitmapFont {
public:
    virtual ~CAdvBitmapFont() = default;
};

// Creates the shared message font once; later calls do nothing.
void CreateMessageFont();
// Null before CreateMessageFont.
CAdvBitmapFont* GetMessageFont();
