#pragma once

// qmrender's command line: what a frame holds and how the camera sees it.
// Tools that draw many frames describe each one by such a command line, so
// that any frame they report can be drawn again with qmrender.

#include "tests/support/RenderFrame.h"

#include <string>
#include <vector>

namespace qmtest {

extern const char *const kRenderUsage;

struct RenderCommand {
    FrameSpec look;               // the frame: size, grey levels, blur, noise, camera faults
    std::vector<ScenePart> parts;  // what is printed, each with its own placement
    std::string output;           // -o
};

// The options (without the program name). Frame options apply wherever they
// stand; the others belong to the item being described, and --add starts
// the next item. Throws std::invalid_argument on a bad option or value and
// std::runtime_error when libzint refuses a symbol.
RenderCommand parseRenderCommand(const std::vector<std::string> &args);

// The frame the command describes.
Frame renderCommand(const RenderCommand &command);

// The frame qmrender's options (without the program name and -o) draw.
inline Frame drawnFrame(const std::vector<std::string> &options)
{
    return renderCommand(parseRenderCommand(options));
}

}  // namespace qmtest
