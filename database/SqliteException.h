#pragma once

#include "Exception.h"

// Every failure the database layer raises: a file that does not open, SQL
// that does not compile, a step that fails.
class ESqliteException : public Exception {
public:
    using Exception::Exception;
};
