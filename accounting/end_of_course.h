// The end of the 91-week course for everybody still in it.
#pragma once

void EndCourse();
