// A scope whose save-file and settings writes are held back and made once when it ends (a frame, the boot).
#pragma once

namespace engine {

// Scopes nest: only the outermost one writes, the save file before the settings. Its writes are handed to the
// background writer (BackgroundWrites), which makes them in that order; Flush waits until they are on disk. A scope
// left by an exception still writes what it held back; a failing write is logged by its store and kept for the next
// change.
class DeferredWrites {
public:
    // Waits until the writes handed to the background are on disk (losing focus: the app may be killed next).
    static void Flush();

    DeferredWrites();
    ~DeferredWrites();
    DeferredWrites(const DeferredWrites&) = delete;
    DeferredWrites& operator=(const DeferredWrites&) = delete;
    // Writes now rather than at the end of the scope; errors of the save file propagate.
    void End();

private:
    bool mEnded = false;
};

} // namespace engine
