# cmake -DPROGRAM=<mosaro-cli> -DFILTER=<help-to-roff.awk> -DAWK=<awk> -DVERSION=<x.y.z>
#       -DSUMMARY=<text> -DSEE_ALSO=<page> -DOUTPUT=<page.1.gz> -P manpage.cmake
# Writes the gzipped man page of PROGRAM from its own --help, so that the two never disagree.
get_filename_component(name ${PROGRAM} NAME_WE)
execute_process(
    COMMAND ${PROGRAM} --help
    COMMAND ${AWK} -v name=${name} -v version=${VERSION} -v summary=${SUMMARY}
            -v see_also=${SEE_ALSO} -f ${FILTER}
    COMMAND gzip -9n
    OUTPUT_FILE ${OUTPUT}
    COMMAND_ERROR_IS_FATAL ANY
)
