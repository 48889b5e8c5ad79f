// SPDX-License-Identifier: GPL-3.0-or-later
#include "permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Takes two capabilities out of the calling thread's effective set for an object's lifetime and
// then restores the saved set, both through this wrapper round the raw system calls.
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    // Pid 0 means the calling thread; version 3 takes two data structs.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

WithoutPermissionOverride::WithoutPermissionOverride()
{
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false))
        return;
    savedEffective_[0] = data[0].effective;
    savedEffective_[1] = data[1].effective;
    // Both capabilities have numbers below 32, so they sit in the first struct.
    data[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
    dropped_ = capabilities(data, true);
    applies_ = dropped_ || geteuid() != 0;
}

WithoutPermissionOverride::~WithoutPermissionOverride()
{
    if (!dropped_)
        return;
    __user_cap_data_struct data[2] = {};
    // Reading again keeps the current permitted and inheritable sets, which capset also writes.
    if (capabilities(data, false)) {
        data[0].effective = savedEffective_[0];
        data[1].effective = savedEffective_[1];
        capabilities(data, true);
    }
}
