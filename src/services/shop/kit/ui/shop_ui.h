// The shop's components, for the pages: each is declared beside this file and
// gathered here, so a page includes one header.
#pragma once
