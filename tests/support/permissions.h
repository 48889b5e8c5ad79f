// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While it lives, the calling thread works without the capabilities that let root read and write
// every file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that a file's mode bites as it does for
// an ordinary user. Capabilities belong to each thread: the others keep theirs.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

    // False when permissions still do not apply to this thread: the test skips.
    bool permissionsApply() const { return applies_; }

private:
    bool applies_ = false;
    bool dropped_ = false;
    unsigned savedEffective_[2] = {};
};
