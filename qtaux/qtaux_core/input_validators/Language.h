#pragma once

// The process-wide language of the validators' messages. The server starts with English and keeps
// it; tests and tools may pick another. Any thread may read it.

class Language
{
public:
    enum Code
    {
        German = 0,
        English = 1,
        French = 3,
        Russian = 6,
        Turkish = 7,
        Chinese = 9,
    };

    static int current();
    static void setCurrent(int language);
};
