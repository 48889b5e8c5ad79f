# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCHANGELOG=<CHANGELOG.md> -DFILTER=<changelog-to-debian.awk> -DAWK=<awk>
#       -DMAINTAINER=<name and address> -DOUTPUT=<changelog.gz> -P debian-changelog.cmake
# Writes the package's gzipped Debian changelog from the released versions in CHANGELOG.md.
execute_process(
    COMMAND ${AWK} -v package=mosaro -v maintainer=${MAINTAINER} -f ${FILTER} ${CHANGELOG}
    COMMAND gzip -9n
    OUTPUT_FILE ${OUTPUT}
    COMMAND_ERROR_IS_FATAL ANY
)
