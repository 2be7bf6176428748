#pragma once

#include <string>

// A script body that stages two unconnected couples and imports them with one importDone: the
// import keeps the first couple's group and leaves the second behind (asking first unless IMPPRES
// says so).
inline const std::string twoCouplesImport = "call stage 1 2\n"
                                            "call stage 3 4\n"
                                            "call importDone\n"
                                            "exit\n"
                                            "stage: procedure\n"
                                            "  parse arg a b\n"
                                            "  call importPerson; call setPID a\n"
                                            "  call importPerson; call setPID b\n"
                                            "  call importFamily; call importAddPartner a; call importAddPartner b\n"
                                            "  return\n";
