# The page's index.html as the browser gets it: each line's indentation
# taken out, which the page has no <pre> or <textarea> to need, so that the
# source keeps its layout and the page's 160 KB does not carry it.
# cmake -DIN=source -DOUT=copy -P unindent.cmake
file(READ ${IN} text)
string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
file(WRITE ${OUT} "${text}")
