#pragma once

// Praises a student from an activity: the thumb-up goes to the student and
// the chat gets the line "学生<name>获得点赞", also before the class begins.
void PraiseStudent(int uid);
