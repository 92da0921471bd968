# Copies the generated parser.c (INPUT) to OUTPUT without the pragmas at its
# top that switch optimisation off for the whole file. The generator writes
# them into every large parser to save compile time, but they also leave the
# lex function unoptimised, and it runs for every token of every parse.
file(READ ${INPUT} text)
string(REPLACE "\n#pragma GCC optimize (\"O0\")\n" "\n" text "${text}")
string(REPLACE "\n#pragma clang optimize off\n" "\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
