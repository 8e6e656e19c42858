# mandoc reads a paragraph macro straight after a section heading as a fault.
/^\.SH/{n;/^\.PP$/d;}
