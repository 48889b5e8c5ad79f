#pragma once

// While it lives, the first Ctrl+C (SIGINT) or SIGTERM only asks the generation to stop at its
// next image, so that it removes its temporary copy and writes nothing; a second one ends the
// program at once, as it would have without it. One at a time.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    bool requested() const;
};
