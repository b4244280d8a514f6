#pragma once

namespace tolm::reader {

// The reading area's style sheet on the default display, drawn with the
// application's named colours (@ReadingSurface, @Border, ...); installed once.
class ReaderStyles {
public:
    static void install();
};

} // namespace tolm::reader
