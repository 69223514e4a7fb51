# Turns the headers' plain comments into Doxygen comments, for the API
# reference only (sed -E, one line at a time):
# a comment on lines of its own documents the declaration that follows it,
s#^([[:space:]]*)//( |$)#\1///\2#
# a comment after a declaration or an enumerator documents that one.
s#([;,])([[:space:]]+)//( |$)#\1\2///<\3#
