<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Form</name>
    <message>
        <source>Start Class</source>
        <translation>开始上课</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续上课</translation>
    </message>
    <message>
        <source>Not Begin</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>Offline Class</source>
        <translation>线下课</translation>
    </message>
    <message>
        <source>ManageClass</source>
        <translation>管理课堂</translation>
    </message>
    <message>
        <source>Class %1|   </source>
        <translation>%1班  |  </translation>
    </message>
    <message>
        <source>    Total sections: %1 </source>
        <translation>共%1课时</translation>
    </message>
    <message>
        <source>Current section: %1     </source>
        <translation>当前课时：%1     </translation>
    </message>
    <message>
        <source>多人互动</source>
        <translation>多人互动</translation>
    </message>
</context>
<context>
    <name>KvLabel</name>
    <message>
        <source>Current: %1</source>
        <translation>当前第%1课时</translation>
    </message>
    <message>
        <source>No Course is available~</source>
        <translation>这一天没有课程~</translation>
    </message>
</context>
<context>
    <name>OBSTextEdit</name>
    <message>
        <source>BackToday</source>
        <translation>回到今天</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>Mon</source>
        <translation>一</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>二</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>三</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>四</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>五</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>六</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Mon</source>
        <comment>1</comment>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tue</source>
        <comment>2</comment>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wed</source>
        <comment>3</comment>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thu</source>
        <comment>4</comment>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Fri</source>
        <comment>5</comment>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Sat</source>
        <comment>6</comment>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sun</source>
        <comment>7</comment>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>节课</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
</context>
<context>
    <name>KvCourseList</name>
    <message>
        <source>LivingCourse</source>
        <translation>课程表</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>切换账号</translation>
    </message>
    <message>
        <source>Login type</source>
        <translation>登录方式</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Submit log</source>
        <translation>提交日志</translation>
    </message>
    <message>
        <source>Sumbit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>DetectAssiatant</source>
        <translation>检测助手</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Coming soon</source>
        <translation>敬请期待</translation>
    </message>
    <message>
        <source>       FirstPage</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>      MyCourse </source>
        <translation>我的课程</translation>
    </message>
    <message>
        <source>      Homework</source>
        <translation>作业</translation>
    </message>
    <message>
        <source>      Students   </source>
        <translation>学生</translation>
    </message>
    <message>
        <source>      Message   </source>
        <translation>消息</translation>
    </message>
    <message>
        <source>      Settings    </source>
        <translation>设置</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>版本信息</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <source>版本:V1.3.3 发布时间:2016-08-25&lt;br/&gt;1. 测试内容一&lt;br/&gt;2. 测试内容二</source>
        <translation>版本:V1.3.3 发布时间:2016-08-25&lt;br/&gt;1. 测试内容一&lt;br/&gt;2. 测试内容二</translation>
    </message>
    <message>
        <source>版本:V1.3.4 发布时间:2016-09-01&lt;br/&gt;1. 测试内容一</source>
        <translation>版本:V1.3.4 发布时间:2016-09-01&lt;br/&gt;1. 测试内容一</translation>
    </message>
    <message>
        <source>您的当前版本为旧版本：1.3.3&lt;br/&gt;最新版本：V1.3.4</source>
        <translation>您的当前版本为旧版本：1.3.3&lt;br/&gt;最新版本：V1.3.4</translation>
    </message>
    <message>
        <source>立即升级</source>
        <translation>立即升级</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>课程id错误！</source>
        <translation>课程id错误！</translation>
    </message>
</context>
<context>
    <name>CoursePan</name>
    <message>
        <source>&amp;nbsp;&amp;nbsp;SectionNum:</source>
        <translation>&amp;nbsp;&amp;nbsp;课时数：</translation>
    </message>
    <message>
        <source>&amp;nbsp;&amp;nbsp;schedule:</source>
        <translation>&amp;nbsp;&amp;nbsp;进度：</translation>
    </message>
</context>
<context>
    <name>LabelLivingCourse</name>
    <message>
        <source>Record</source>
        <translation>录播</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>线下</translation>
    </message>
</context>
<context>
    <name>PageButtons</name>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
</context>
<context>
    <name>LivingCourseListWidget</name>
    <message>
        <source>All courses</source>
        <translation>全部课程</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>直播课</translation>
    </message>
    <message>
        <source>Recorded</source>
        <translation>录播课</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>线下课</translation>
    </message>
    <message>
        <source>Default order</source>
        <translation>默认排序</translation>
    </message>
    <message>
        <source>Most students</source>
        <translation>学员最多</translation>
    </message>
    <message>
        <source>Most recent</source>
        <translation>最近开课</translation>
    </message>
    <message>
        <source>All states</source>
        <translation>全部状态</translation>
    </message>
    <message>
        <source>Not begun</source>
        <translation>未开课</translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>开课中</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>已结课</translation>
    </message>
    <message>
        <source>Search course names</source>
        <translation>搜索课程名称</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>TeacherSectionAndSection</name>
    <message>
        <source>Back to the course list</source>
        <translation>返回课程列表</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>课时</translation>
    </message>
    <message>
        <source>Students</source>
        <translation>学员</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>课时</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>课时内容</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>上课时间</translation>
    </message>
    <message>
        <source>&amp;nbsp;&amp;nbsp;schedule</source>
        <translation>&amp;nbsp;&amp;nbsp;进度：</translation>
    </message>
    <message>
        <source>notime</source>
        <translation>时间待定</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>进入课堂</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续上课</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>课堂回顾</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>phone</source>
        <translation>手机号</translation>
    </message>
    <message>
        <source>Religon</source>
        <translation>地区</translation>
    </message>
    <message>
        <source>Signup</source>
        <translation>报名时间</translation>
    </message>
    <message>
        <source>no setted</source>
        <translation>未设置</translation>
    </message>
</context>
<context>
    <name>FirstPageBoard</name>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Today at a glance</source>
        <translation>今日概览</translation>
    </message>
    <message>
        <source>Last refreshed:</source>
        <translation>最近更新：</translation>
    </message>
    <message>
        <source>View my lessons</source>
        <translation>查看我的课程</translation>
    </message>
    <message>
        <source>Mark homework</source>
        <translation>去批改作业</translation>
    </message>
    <message>
        <source>View homework</source>
        <translation>查看作业</translation>
    </message>
    <message>
        <source>今日待上课次</source>
        <translation>今日待上课次</translation>
    </message>
    <message>
        <source>今日已完成(%1)</source>
        <translation>今日已完成(%1)</translation>
    </message>
    <message>
        <source>待批改作业人数</source>
        <translation>待批改作业人数</translation>
    </message>
    <message>
        <source>待提交作业人数</source>
        <translation>待提交作业人数</translation>
    </message>
</context>
<context>
    <name>PaintTableWidgetItem</name>
    <message>
        <source>今天</source>
        <translation>今天</translation>
    </message>
</context>
</TS>
