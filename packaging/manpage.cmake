# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=<mosaro-cli> -DFILTER=<help-to-roff.awk> -DAWK=<awk> -DVERSION=<x.y.z>
#       -DSUMMARY=<text> -DSEE_ALSO=<page> -DOUTPUT=<page.1.gz> -P manpage.cmake
# Writes the gzipped man page of PROGRAM from its own --help, so that the two never disagree, with
# the notice of its --version as the page's COPYRIGHT section.
get_filename_component(name ${PROGRAM} NAME_WE)
# The lines of --version after the first are the copyright and license notice.
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE notice COMMAND_ERROR_IS_FATAL ANY)
string(FIND "${notice}" "\n" first_line_end)
math(EXPR notice_start "${first_line_end} + 1")
string(SUBSTRING "${notice}" ${notice_start} -1 notice)
string(STRIP "${notice}" notice)
# awk turns each "\n" of a -v value back into a line end.
string(REPLACE "\n" "\\n" notice "${notice}")
execute_process(
    COMMAND ${PROGRAM} --help
    COMMAND ${AWK} -v name=${name} -v version=${VERSION} -v summary=${SUMMARY}
            -v see_also=${SEE_ALSO} -v copyright=${notice} -f ${FILTER}
    COMMAND gzip -9n
    OUTPUT_FILE ${OUTPUT}
    COMMAND_ERROR_IS_FATAL ANY
)
